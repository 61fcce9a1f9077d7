// A widget header by its full name, which the include folder of QtCore alone would find.
#include <QtWidgets/QWidget>

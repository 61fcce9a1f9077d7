// A header of QtGui by its full name, which the include folder of QtCore alone would find.
#include <QtGui/QColor>

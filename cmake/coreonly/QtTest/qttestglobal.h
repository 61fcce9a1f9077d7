// Found instead of Qt's own header by the libraries built on QtCore and QtNetwork alone
// (brisklore_core_only in cmake/CoreOnly.cmake): every header of QtTest includes this one first.
#error "a library built on QtCore and QtNetwork alone reaches a header of QtTest"

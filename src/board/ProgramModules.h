#pragma once

class QObject;
class QString;

// The program's own plug-in modules: parts that bring large libraries with them (the multimedia
// stack) and are loaded when first needed instead of with the program.
namespace ProgramModules {

// The root object of the module name (given without the platform's prefix and suffix): looked
// for beside the program, else in the toolkit's library paths. Null, with a warning, when it
// cannot be loaded. The module stays loaded; callers keep what it returned.
QObject *load(const QString &name);

} // namespace ProgramModules

/*
 * Tries a plug-in under two file names in turn and returns the first root object it gets, or null
 * after one warning.
 */
#include "board/ProgramModules.h"

#include <QCoreApplication>
#include <QPluginLoader>
#include <QString>
#include <QtDebug>

namespace ProgramModules {

QObject *load(const QString &name)
{
    QPluginLoader loader; // its module stays loaded when it goes
    QString error;
    for (const QString &file : {QString(QCoreApplication::applicationDirPath() + u'/' + name), name}) {
        loader.setFileName(file);
        if (QObject *instance = loader.instance())
            return instance;
        // The error from beside the program is kept; the bare name's failure would otherwise
        // replace it.
        if (error.isEmpty())
            error = loader.errorString();
    }
    qWarning().noquote() << "The module" << name << "could not be loaded:" << error;
    return nullptr;
}

} // namespace ProgramModules

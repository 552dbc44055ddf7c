#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace uitest {

// Drops every catalogue a test loaded into the application, so the next
// test starts from the texts of the code.
inline void RemoveCatalogues()
{
    for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

} // namespace uitest

// Qt's Japanese translation, found where the system keeps it, so that it
// does not depend on where the program folder lies.
#include "mvplatform/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool InstallQtTranslations(const char* folder) {
  static QPointer<QTranslator> installed;  // owned by the application, gone with it
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  if (installed && installed->parent() == app) return true;
  const QString where = folder ? QString::fromUtf8(folder) : QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(app);
  // qt_ja is the catalogue that brings in the modules' own (qtbase_ja, ...).
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  if (!translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"), where)) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

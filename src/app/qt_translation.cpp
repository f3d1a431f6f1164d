/*
 * Loads Qt's Chinese base translation from Qt's translations folder and installs it on the
 * application, once.
 */
#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace qindrel::app {

void InstallQtTranslation() {
  QCoreApplication* application = QCoreApplication::instance();
  static const QLatin1StringView kName("qindrel-qt-translation");
  // The object name marks an earlier install, so a repeat call finds it among direct children and
  // returns.
  if (application == nullptr || application->findChild<QTranslator*>(kName, Qt::FindDirectChildrenOnly) != nullptr) {
    return;
  }
  auto* translator = new QTranslator(application);
  translator->setObjectName(kName);
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return;
  }
  QCoreApplication::installTranslator(translator);
}

}  // namespace qindrel::app

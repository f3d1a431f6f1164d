// What Qt takes for the platform plugin "qindrelplanted" in a folder "platforms" of its plugin
// folders: it reads that from the file's metadata and loads the file when that platform is
// asked for. Linked with exit_on_load_library.cpp, it ends the process that loads it with the
// exit code 42 before Qt could find out that it is no platform at all.

#include <QObject>

class PlantedPlatformPlugin : public QObject {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                    "planted_platform_plugin.json")
};

#include "planted_platform_plugin.moc"

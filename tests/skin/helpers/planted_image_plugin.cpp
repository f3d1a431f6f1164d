// An image format plugin as Qt looks for one in a folder "imageformats" of its plugin folders.
// Linked with exit_on_load_library.cpp, it ends the process that loads it with the exit code 42.

#include <QImageIOPlugin>

class PlantedImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "planted_image_plugin.json")

 public:
  Capabilities capabilities(QIODevice*, const QByteArray&) const override { return {}; }
  QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

#include "planted_image_plugin.moc"

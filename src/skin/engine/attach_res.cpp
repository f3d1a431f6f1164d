// The one entry of the skin engine library.

#include <QApplication>
#include <QThread>

#include "skin/engine/application_skin.h"
#include "skin/engine/skin_format.h"

// Reads the skin file at `data` (`size` bytes) and draws the whole application in it from now
// on. The caller may release the bytes as soon as this returns; nothing refers to them later.
// The text and the three integers carry nothing for this engine. Gives 1 when the skin is in
// force, 0 when it was ignored: no application on this thread, or bytes that are not a skin.
extern "C" Q_DECL_EXPORT int SkinH_AttachRes(const unsigned char* data, int size,
                                             const char* /*text*/, int, int, int) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || QThread::currentThread() != app->thread()) return 0;
  if (data == nullptr || size <= 0) return 0;
  const std::optional<qindrel::skin::Skin> skin =
      qindrel::skin::ReadSkin(QByteArrayView(data, size));
  if (!skin) return 0;
  qindrel::skin::DressApplication(*app, *skin);
  return 1;
}

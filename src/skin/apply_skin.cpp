#include "skin/apply_skin.h"

#include "skin/missing_entry_box.h"
#include "skin/platform_directory.h"
#include "skin/skin_set.h"

namespace qindrel::skin {

bool ApplySkin(int skin_number, SkinLibrary& library) {
  const std::filesystem::path directory = platform::ProgramDirectory();
  EnsureSkinLibrary(directory);

  if (library.Entry() == nullptr) library = SkinLibrary::Load(directory, PackagedEngineDirectory());
  const SkinEntry entry = library.Entry();
  if (entry == nullptr) {
    ShowMissingEntryBox();
    return false;
  }

  // The library takes what it needs during the call; the copy goes when this scope ends.
  const QByteArray data = BuiltInSkin(skin_number);
  entry(data.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<int>(data.size()), "", 0, 0, 0);
  return true;
}

}  // namespace qindrel::skin

// A loadable library that lacks the skin entry.

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int SkinH_Attach(const unsigned char*, int) { return 1; }

#pragma once

#include <QStringList>

namespace qindrel::app {

// Where Qt may load its plugins from (the platform plugin, styles, image formats, input
// methods, ...): the folders of QT_PLUGIN_PATH, which the user chose, then Qt's own plugin
// folder. Never the program's own folder, which Qt adds by default: a copy of the program in a
// folder that others can write to would run whatever plugin they put beside it.
QStringList QtPluginPaths();

// Makes Qt use QtPluginPaths() alone. Called before the application object exists, since its
// constructor loads the platform plugin.
void UseQtPluginPathsOnly();

}  // namespace qindrel::app

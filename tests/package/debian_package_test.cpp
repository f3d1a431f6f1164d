// The Debian package as a packager meets it: built by CPack into a directory of its own, what
// it carries, and the verdicts of Debian's own checkers on it, its desktop entry and its
// metainfo.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace qindrel::package {
namespace {

struct ToolRun {
  int exitCode = -1;
  QString output;  // standard output and error, in order
};

ToolRun RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(tool, arguments);
  ToolRun run;
  if (!process.waitForFinished(300'000)) {
    process.kill();
    process.waitForFinished();
    run.output = tool + QStringLiteral(" did not finish: ") + process.errorString();
    return run;
  }
  run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAll());
  return run;
}

class DebianPackage : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(out_.isValid());
    const ToolRun cpack = RunTool(QStringLiteral(QINDREL_CPACK),
                              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                               QStringLiteral(QINDREL_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                               out_.path()});
    ASSERT_EQ(cpack.exitCode, 0) << cpack.output.toStdString();
    const QStringList packages = QDir(out_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << packages.join(u' ').toStdString();
    package_ = out_.filePath(packages.front());
  }

  // The package's files unpacked under a fresh root; empty on failure.
  QString Unpacked() {
    const QString root = out_.filePath(QStringLiteral("root"));
    const ToolRun unpack = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), package_, root});
    EXPECT_EQ(unpack.exitCode, 0) << unpack.output.toStdString();
    return unpack.exitCode == 0 ? root : QString();
  }

  QTemporaryDir out_;
  QString package_;
};

TEST_F(DebianPackage, CarriesTheProgramsTheEngineTheSampleSiteAndWhatDescribesThem) {
  const ToolRun contents = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), package_});
  ASSERT_EQ(contents.exitCode, 0) << contents.output.toStdString();
  for (const char* path : {"./usr/bin/qindrel", "./usr/bin/qindrel-harvest", "./usr/" QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll",
                           "./usr/" QINDREL_LIBEXECDIR "/qindrel/qindrel-sample-site",
                           "./usr/share/applications/qindrel.desktop",
                           "./usr/share/icons/hicolor/scalable/apps/qindrel.svg",
                           "./usr/share/icons/hicolor/64x64/apps/qindrel.png",
                           "./usr/share/icons/hicolor/128x128/apps/qindrel.png",
                           "./usr/share/metainfo/org.example.qindrel.metainfo.xml",
                           "./usr/share/man/man1/qindrel.1.gz", "./usr/share/man/man1/qindrel-harvest.1.gz",
                           "./usr/share/doc/qindrel/copyright",
                           "./usr/share/doc/qindrel/changelog.gz"}) {
    EXPECT_TRUE(contents.output.contains(QLatin1StringView(path) + u'\n')) << path;
  }

  const ToolRun depends = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package_, QStringLiteral("Depends")});
  EXPECT_TRUE(depends.output.contains(QStringLiteral("libqt6widgets6"))) << depends.output.toStdString();
  EXPECT_TRUE(depends.output.contains(QStringLiteral("libxlsxwriter"))) << depends.output.toStdString();

  // What a desktop needs besides: Chinese glyphs, Qt's Wayland platform (Debian's default
  // session), Qt's own texts in Chinese.
  const ToolRun recommends =
      RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package_, QStringLiteral("Recommends")});
  QStringList recommended;
  for (const QString& entry : recommends.output.split(u',')) recommended << entry.trimmed();
  for (const char* name : {"fonts-wqy-microhei", "qt6-wayland", "qt6-translations-l10n"}) {
    EXPECT_TRUE(recommended.contains(QLatin1StringView(name))) << name << " in " << recommends.output.toStdString();
  }

  // The newest changelog entry names the version being packaged.
  const QString root = Unpacked();
  ASSERT_FALSE(root.isEmpty());
  const ToolRun changelog = RunTool(QStringLiteral("gzip"), {QStringLiteral("-dc"), root + QStringLiteral("/usr/share/doc/qindrel/changelog.gz")});
  const ToolRun version = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package_, QStringLiteral("Version")});
  EXPECT_TRUE(changelog.output.startsWith(QStringLiteral("qindrel (") + version.output.trimmed() + QStringLiteral(") ")))
      << changelog.output.toStdString();

  // Nothing links against the private engine: installing or removing it needs no script.
  const QString control = out_.filePath(QStringLiteral("control"));
  const ToolRun extract = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("--control"), package_, control});
  ASSERT_EQ(extract.exitCode, 0) << extract.output.toStdString();
  EXPECT_EQ(QDir(control).entryList(QDir::Files, QDir::Name),
            (QStringList{QStringLiteral("control"), QStringLiteral("md5sums")}));
}

// PNG width and height from the header; {0, 0} for anything else.
std::pair<int, int> PngSize(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {0, 0};
  const QByteArray head = file.read(24);
  if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR") return {0, 0};
  const auto big32 = [&](int at) {
    int value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(head[at + i]);
    return value;
  };
  return {big32(16), big32(20)};
}

// Each PNG icon is drawn at the size its directory names: the 128 px one is the 64 px one for a
// screen at 200 %.
TEST_F(DebianPackage, PngIconsHaveTheSizeOfTheirDirectory) {
  const QString root = Unpacked();
  ASSERT_FALSE(root.isEmpty());
  for (const int size : {64, 128}) {
    const QString icon = root + QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/qindrel.png").arg(size);
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon.toStdString();
  }
}

// Not even an informational or pedantic tag: among them are the hardening the binaries are
// built with (fortified calls, immediate binding) and what a packager's strip leaves out. A tree
// built with sanitizers or without optimisation is not hardened as shipped; its package is held
// to errors and warnings only.
TEST_F(DebianPackage, LintianFindsNothingAtAll) {
  const QString fail_on = QINDREL_BUILDS_AS_SHIPPED ? QStringLiteral("error,warning,info,pedantic")
                                                    : QStringLiteral("error,warning");
  const ToolRun lintian = RunTool(QStringLiteral("lintian"), {QStringLiteral("-I"), QStringLiteral("--pedantic"),
                                                          QStringLiteral("--fail-on"), fail_on, package_});
  EXPECT_EQ(lintian.exitCode, 0) << lintian.output.toStdString();
}

TEST_F(DebianPackage, DesktopEntryAndMetainfoPassTheirValidators) {
  const QString root = Unpacked();
  ASSERT_FALSE(root.isEmpty());

  const ToolRun desktop = RunTool(QStringLiteral("desktop-file-validate"),
                              {root + QStringLiteral("/usr/share/applications/qindrel.desktop")});
  EXPECT_EQ(desktop.exitCode, 0) << desktop.output.toStdString();
  EXPECT_EQ(desktop.output, QString()) << "not even a hint";

  // The whole tree, so that the metainfo's launchable is checked against the desktop entry.
  const ToolRun appstream = RunTool(QStringLiteral("appstreamcli"),
                                {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), QStringLiteral("--strict"), root});
  EXPECT_EQ(appstream.exitCode, 0) << appstream.output.toStdString();
}

}  // namespace
}  // namespace qindrel::package

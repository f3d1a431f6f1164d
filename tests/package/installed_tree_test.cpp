// The trees a user meets: the one `cmake --install` makes, from which the program starts in
// skin 11 although it cannot write there, and the build tree; neither has a binary with a run
// path.

#include <unistd.h>

#include <functional>

#include <QDirIterator>
#include <QJsonArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/directory_listing.h"
#include "support/skin_11_window.h"
#include "support/watched_program.h"

namespace qindrel::package {
namespace {

using test::Contents;
using test::Entries;

// Runs a tool to its end and gives its standard output; a failure is reported to the test.
QString Output(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(300'000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// True for an executable or a shared library of the ELF format (not an object file).
bool IsLinkedElf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(18);
  if (head.size() < 18 || !head.startsWith("\x7f" "ELF")) return false;
  const int type = static_cast<unsigned char>(head[16]) | static_cast<unsigned char>(head[17]) << 8;
  return type == 2 || type == 3;  // ET_EXEC, ET_DYN (little-endian, as on this machine)
}

// No executable or library under `root` carries a run path: the loader reads an empty entry,
// and a relative one, from the working directory, and an $ORIGIN entry follows a copied program
// into any folder, where anyone may have planted a library under an expected name.
void ExpectNoRunPath(const QString& root) {
  static const QRegularExpression runPath(QStringLiteral(R"(\((RPATH|RUNPATH)\))"));
  int linked = 0;
  QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    if (!IsLinkedElf(file)) continue;
    ++linked;
    const QString dynamic = Output(QStringLiteral("readelf"), {QStringLiteral("-dW"), file});
    EXPECT_FALSE(runPath.match(dynamic).hasMatch()) << file.toStdString() << ":\n" << dynamic.toStdString();
  }
  EXPECT_GT(linked, 0) << "no program found under " << root.toStdString();
}

TEST(BuildTree, NoBinaryCarriesARunPath) { ExpectNoRunPath(QStringLiteral(QINDREL_BUILD_DIR)); }

void SetTreeWritable(const QString& root, bool writable) {
  QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  QStringList paths{root};
  while (entries.hasNext()) paths << entries.next();
  for (const QString& path : paths) {
    QFile::Permissions permissions = QFile::permissions(path);
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
    QFile::setPermissions(path, writable ? permissions | QFile::WriteOwner : permissions & ~write);
  }
}

// Installs the build tree into the scratch root `destination` (DESTDIR).
void InstallInto(const QString& destination) {
  QProcess install;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DESTDIR"), destination);
  install.setProcessEnvironment(environment);
  install.start(QStringLiteral(QINDREL_CMAKE), {QStringLiteral("--install"), QStringLiteral(QINDREL_BUILD_DIR)});
  ASSERT_TRUE(install.waitForFinished(120'000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
}

// The installed program finds the packaged engine at the absolute path it was built with, also
// where it cannot write beside itself. The tree is installed into a scratch root (DESTDIR) and
// laid over the system's directories in a mount namespace of the program's own, so nothing is
// installed on this machine.
TEST(InstalledTree, StartsSkinnedFromAReadOnlyTree) {
  if (::geteuid() != 0) GTEST_SKIP() << "laying the tree over the system's needs root";
  QTemporaryDir destination;
  ASSERT_NO_FATAL_FAILURE(InstallInto(destination.path()));
  const QDir prefix(destination.path() + QStringLiteral(QINDREL_INSTALL_PREFIX));

  for (const char* path : {"bin/qindrel", "bin/qindrel-harvest", QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll",
                           QINDREL_LIBEXECDIR "/qindrel/qindrel-sample-site",
                           "share/applications/qindrel.desktop", "share/icons/hicolor/scalable/apps/qindrel.svg",
                           "share/icons/hicolor/64x64/apps/qindrel.png", "share/icons/hicolor/128x128/apps/qindrel.png",
                           "share/metainfo/org.example.qindrel.metainfo.xml", "share/man/man1/qindrel.1.gz",
                           "share/man/man1/qindrel-harvest.1.gz"}) {
    EXPECT_TRUE(QFileInfo(prefix.filePath(QString::fromLatin1(path))).isFile()) << path;
  }
  EXPECT_EQ(Contents(prefix.filePath(QStringLiteral(QINDREL_PRIVATE_LIBDIR "/SkinH_EL.dll"))),
            Contents(QStringLiteral(QINDREL_ENGINE_FILE)));

  ExpectNoRunPath(destination.path());

  // The engine's directory, as the program names it, shows the installed one over the system's.
  const QString system = QFileInfo(QStringLiteral(QINDREL_ENGINE_DIRECTORY)).path();
  const QString installed = destination.path() + system;
  const QString program = prefix.filePath(QStringLiteral("bin/qindrel"));
  SetTreeWritable(destination.path(), false);
  const test::WatchedRun run = test::RunWatched(
      QStringLiteral("unshare"),
      {.file_size_limit = 0,
       .arguments = {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral(R"(mount -t overlay overlay -o "lowerdir=$1:$2" "$2" && exec "$3")"),
                     QStringLiteral("sh"), installed, system, program}});
  const QStringList binEntries = Entries(prefix.filePath(QStringLiteral("bin")));
  SetTreeWritable(destination.path(), true);

  test::ExpectSkin11Window(run);
  EXPECT_EQ(binEntries, (QStringList{QStringLiteral("qindrel"), QStringLiteral("qindrel-harvest")}));
}

// A loopback HTTP server that answers every GET with a page of one address, `address`:
//   python3 -c SERVER PORT ADDRESS
// The scene runs these with Debian's own Python, which every user may run.
constexpr char kServer[] = R"(
import http.server, sys
port, address = int(sys.argv[1]), sys.argv[2]
page = ('<html><head><title>Page</title></head><body><span class="addr">%s</span></body></html>' % address).encode()
class Answer(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(page)))
        self.end_headers()
        self.wfile.write(page)
    def log_message(self, *arguments):
        pass
http.server.HTTPServer(('127.0.0.1', port), Answer).serve_forever()
)";

// Waits until something listens on 127.0.0.1:PORT.
constexpr char kWaitForPort[] = R"(
import socket, sys, time
for _ in range(200):
    if socket.socket().connect_ex(('127.0.0.1', int(sys.argv[1]))) == 0:
        sys.exit(0)
    time.sleep(0.05)
sys.exit(1)
)";

// What is left once the program has ended: any process of the sample site, and whether the
// sample port takes connections.
constexpr char kLeftOver[] = R"(
import os, socket
left = []
for pid in filter(str.isdigit, os.listdir('/proc')):
    try:
        if open('/proc/%s/cmdline' % pid, 'rb').read().startswith(b'qindrel-sample-site'):
            left.append(pid)
    except OSError:
        pass
print('sample site processes left: %d' % len(left))
print('port 8563 ' + ('open' if socket.socket().connect_ex(('127.0.0.1', 8563)) == 0 else 'closed'))
)";

// Lays the installed tree ($1) over /usr in namespaces of the script's own: a network with only
// loopback, on which nothing listens; a process tree that sees no process of the machine; a
// fresh /tmp, in which the build tree ($BUILD_TREE: the watcher, the output folders) stays where
// it was when it lies under /tmp. Starts what the scene asks for ($2: a server run as nobody on
// the sample port, $3: a test server on port 8600), runs the rest of the arguments as the
// program, and then reports what is left over. Runs as root without a runtime directory, as a
// CI job does.
constexpr char kScene[] = R"(
set -e
ip link set lo up
mount -t overlay overlay -o "lowerdir=$1/usr:/usr" /usr
exec 9<"$BUILD_TREE"
mount -t tmpfs tmpfs /tmp
case "$BUILD_TREE" in
  /tmp/*) mkdir -p "$BUILD_TREE" && mount --no-canonicalize --bind /proc/self/fd/9 "$BUILD_TREE" ;;
esac
exec 9<&-
if [ "$2" = squatter ]; then
  setpriv --reuid=nobody --regid=nogroup --clear-groups /usr/bin/python3 -c "$SERVER" 8563 占位路9号 &
  /usr/bin/python3 -c "$WAIT_FOR_PORT" 8563
fi
if [ "$3" = test-site ]; then
  /usr/bin/python3 -c "$SERVER" 8600 测试路1号 &
  /usr/bin/python3 -c "$WAIT_FOR_PORT" 8600
fi
shift 3
unset XDG_RUNTIME_DIR
set +e
"$@"
status=$?
/usr/bin/python3 -c "$LEFT_OVER"
exit $status
)";

// The installed package as a user meets it, installed once for these tests.
class InstalledPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (::geteuid() != 0) return;
    destination_ = new QTemporaryDir;
    InstallInto(destination_->path());
  }
  static void TearDownTestSuite() {
    delete destination_;
    destination_ = nullptr;
  }
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "laying the tree over the system's needs root";
    ASSERT_TRUE(QFileInfo(destination_->path() + QStringLiteral("/usr/bin/qindrel")).isFile());
  }

  struct Scene {
    bool squatter = false;
    bool test_site = false;
    QStringList environment = {};
  };

  // Runs `program` of the installed tree in the scene; the window is watched (and, with
  // QINDREL_WATCHER_CLICK, has a button clicked).
  static test::WatchedRun Run(const Scene& scene, const QStringList& program) {
    QStringList arguments{QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral("--pid"),
                          QStringLiteral("--fork"), QStringLiteral("--mount-proc"), QStringLiteral("sh"),
                          QStringLiteral("-c"), QString::fromUtf8(kScene), QStringLiteral("sh"),
                          destination_->path(), scene.squatter ? QStringLiteral("squatter") : QStringLiteral("-"),
                          scene.test_site ? QStringLiteral("test-site") : QStringLiteral("-")};
    arguments << program;
    QStringList environment = scene.environment;
    environment << QStringLiteral("SERVER=") + QString::fromUtf8(kServer)
                << QStringLiteral("WAIT_FOR_PORT=") + QString::fromUtf8(kWaitForPort)
                << QStringLiteral("LEFT_OVER=") + QString::fromUtf8(kLeftOver)
                << QStringLiteral("BUILD_TREE=" QINDREL_BUILD_DIR);
    return test::RunWatched(QStringLiteral("unshare"), {.arguments = arguments, .environment = environment});
  }

  // The window's rows once 生成 was pressed.
  static QStringList GeneratedRows(const test::WatchedRun& run) {
    QStringList rows;
    if (!run.window) return rows;
    for (const QJsonValue& row : (*run.window)[QStringLiteral("rows")].toArray()) rows << row.toString();
    return rows;
  }

  static void ExpectNothingLeft(const test::WatchedRun& run, bool squatter = false) {
    EXPECT_TRUE(run.output.contains(QStringLiteral("sample site processes left: 0"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(squatter ? QStringLiteral("port 8563 open") : QStringLiteral("port 8563 closed")))
        << run.output.toStdString();
  }

  // A folder for what the harvester writes, outside the scene's fresh /tmp.
  QTemporaryDir output_{QStringLiteral(QINDREL_BUILD_DIR "/installed-output-XXXXXX")};

  static inline QTemporaryDir* destination_ = nullptr;
};

const QString kGenerate = QStringLiteral("QINDREL_WATCHER_CLICK=按钮_生成");

// Nothing listens on the sample port and no runtime directory is set: 生成 fills the list from
// the sample site that the window starts, and the site ends with the window.
TEST_F(InstalledPackage, TheWindowStartsTheSampleSiteAndItEndsWithIt) {
  const test::WatchedRun run = Run({.environment = {kGenerate}}, {QStringLiteral("/usr/bin/qindrel")});
  EXPECT_EQ(run.exit_code, 0) << run.output.toStdString();
  EXPECT_FALSE(run.box.has_value()) << run.output.toStdString();
  EXPECT_GE(GeneratedRows(run).size(), 10) << run.output.toStdString();
  ExpectNothingLeft(run);
}

TEST_F(InstalledPackage, TheHarvesterStartsTheSampleSiteAndWritesRows) {
  const QString csv = output_.filePath(QStringLiteral("out.csv"));
  const test::WatchedRun run =
      Run({}, {QStringLiteral("/usr/bin/qindrel-harvest"), QStringLiteral("--city"), QStringLiteral("上海"),
               QStringLiteral("--pages"), QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("0"),
               QStringLiteral("-o"), csv});
  EXPECT_EQ(run.exit_code, 0) << run.output.toStdString();
  const QStringList lines = QString::fromUtf8(test::Contents(csv)).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_GE(lines.size(), 21) << "a header and two pages of ten or more rows";
  EXPECT_TRUE(run.output.contains(QStringLiteral("失败 0 页"))) << run.output.toStdString();
  ExpectNothingLeft(run);
}

// A server that another user started on the sample port first feeds neither program.
TEST_F(InstalledPackage, AServerOfAnotherUserOnTheSamplePortIsNeverUsed) {
  const test::WatchedRun window = Run({.squatter = true, .environment = {kGenerate}}, {QStringLiteral("/usr/bin/qindrel")});
  const QStringList rows = GeneratedRows(window);
  EXPECT_GE(rows.size(), 10) << window.output.toStdString();
  EXPECT_FALSE(rows.join(u'\n').contains(QStringLiteral("占位路"))) << rows.join(u'\n').toStdString();
  ExpectNothingLeft(window, true);

  const QString csv = output_.filePath(QStringLiteral("out.csv"));
  const test::WatchedRun harvester =
      Run({.squatter = true}, {QStringLiteral("/usr/bin/qindrel-harvest"), QStringLiteral("--delay"),
                               QStringLiteral("0"), QStringLiteral("-o"), csv});
  EXPECT_EQ(harvester.exit_code, 0) << harvester.output.toStdString();
  const QString written = QString::fromUtf8(test::Contents(csv));
  EXPECT_GE(written.count(u'\n'), 11) << written.toStdString();
  EXPECT_FALSE(written.contains(QStringLiteral("占位路"))) << written.toStdString();
  ExpectNothingLeft(harvester, true);
}

TEST_F(InstalledPackage, QindrelSiteHostPointsBothProgramsAtThatSite) {
  const QString site = QStringLiteral("QINDREL_SITE_HOST=127.0.0.1:8600");
  const test::WatchedRun window =
      Run({.test_site = true, .environment = {kGenerate, site}}, {QStringLiteral("/usr/bin/qindrel")});
  EXPECT_EQ(GeneratedRows(window).size(), 1) << window.output.toStdString();
  EXPECT_TRUE(GeneratedRows(window).value(0).endsWith(QStringLiteral("测试路1号"))) << window.output.toStdString();
  EXPECT_FALSE(window.box.has_value()) << window.output.toStdString();
  ExpectNothingLeft(window);

  const QString csv = output_.filePath(QStringLiteral("out.csv"));
  const test::WatchedRun harvester = Run({.test_site = true, .environment = {site}},
                                         {QStringLiteral("/usr/bin/qindrel-harvest"), QStringLiteral("--delay"),
                                          QStringLiteral("0"), QStringLiteral("-o"), csv});
  EXPECT_EQ(harvester.exit_code, 0) << harvester.output.toStdString();
  EXPECT_TRUE(QString::fromUtf8(test::Contents(csv)).contains(QStringLiteral("测试路1号")));
  ExpectNothingLeft(harvester);
}

// Another host with nothing listening there: the page fails as a closed port does, and no
// sample site is started.
TEST_F(InstalledPackage, AnotherHostThatIsClosedFailsThePageAndStartsNothing) {
  const QString closed = QStringLiteral("QINDREL_SITE_HOST=127.0.0.1:8564");
  const test::WatchedRun window = Run({.environment = {kGenerate, closed}}, {QStringLiteral("/usr/bin/qindrel")});
  ASSERT_TRUE(window.window.has_value()) << window.output.toStdString();
  EXPECT_TRUE(GeneratedRows(window).isEmpty());
  EXPECT_EQ((*window.window)[QStringLiteral("status")].toString(), QStringLiteral("现在已经生成了0条地址！"));
  ExpectNothingLeft(window);

  const test::WatchedRun harvester =
      Run({.environment = {closed}}, {QStringLiteral("/usr/bin/qindrel-harvest"), QStringLiteral("--ignore-robots"),
                                      QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("-o"),
                                      QStringLiteral("/dev/null")});
  EXPECT_EQ(harvester.exit_code, 1) << harvester.output.toStdString();
  EXPECT_TRUE(harvester.output.contains(QStringLiteral("连接被拒绝"))) << harvester.output.toStdString();
  ExpectNothingLeft(harvester);
}

// A sample site that is missing, or that others could have changed, is not started: the page
// fails as a closed port does.
TEST_F(InstalledPackage, WithoutATrustworthySampleSiteThePageFailsAsAClosedPort) {
  const QString helper = destination_->path() + QStringLiteral("/usr/" QINDREL_LIBEXECDIR "/qindrel/qindrel-sample-site");
  const QFile::Permissions shipped = QFile::permissions(helper);
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"writable by its group", [&] { QFile::setPermissions(helper, shipped | QFile::WriteGroup); }},
      {"missing", [&] { QFile::remove(helper); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil();
    const test::WatchedRun window = Run({.environment = {kGenerate}}, {QStringLiteral("/usr/bin/qindrel")});
    ASSERT_TRUE(window.window.has_value()) << window.output.toStdString();
    EXPECT_TRUE(GeneratedRows(window).isEmpty());
    EXPECT_EQ((*window.window)[QStringLiteral("status")].toString(), QStringLiteral("现在已经生成了0条地址！"));
    ExpectNothingLeft(window);

    const test::WatchedRun harvester =
        Run({}, {QStringLiteral("/usr/bin/qindrel-harvest"), QStringLiteral("--ignore-robots"), QStringLiteral("--delay"),
                 QStringLiteral("0"), QStringLiteral("-o"), QStringLiteral("/dev/null")});
    EXPECT_EQ(harvester.exit_code, 1) << harvester.output.toStdString();
    EXPECT_TRUE(harvester.output.contains(QStringLiteral("连接被拒绝"))) << harvester.output.toStdString();
  }
}

TEST_F(InstalledPackage, AnInvalidSiteHostIsNamedByBothPrograms) {
  const QString invalid = QStringLiteral("QINDREL_SITE_HOST=evil.example/x?");
  const test::WatchedRun window = Run({.environment = {invalid}}, {QStringLiteral("/usr/bin/qindrel")});
  ASSERT_TRUE(window.box.has_value()) << window.output.toStdString();
  EXPECT_EQ((*window.box)[QStringLiteral("title")].toString(), QStringLiteral("信息："));
  EXPECT_TRUE((*window.box)[QStringLiteral("text")].toString().contains(QStringLiteral("QINDREL_SITE_HOST")));
  EXPECT_TRUE(window.window.has_value()) << "the window comes up after the notice";
  EXPECT_EQ(window.exit_code, 0);

  const test::WatchedRun harvester = Run({.environment = {invalid}}, {QStringLiteral("/usr/bin/qindrel-harvest")});
  EXPECT_EQ(harvester.exit_code, 2) << harvester.output.toStdString();
  EXPECT_TRUE(harvester.output.contains(QStringLiteral("QINDREL_SITE_HOST"))) << harvester.output.toStdString();
  ExpectNothingLeft(harvester);
}

}  // namespace
}  // namespace qindrel::package

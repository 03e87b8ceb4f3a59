// The program installed by cmake --install into a folder of its own: its
// files, desktop entries the desktop's own checker accepts, a service unit
// systemd accepts, and the installed program started as that unit starts
// it, without a screen, beside the simulated panel.
#include "toolrun.h"

#include "testsupport/httpexchange.h"
#include "testsupport/programrun.h"
#include "testsupport/files.h"
#include "testsupport/settingsfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The values of one key of a unit or desktop file, in order ("Environment").
QStringList keyValues(const QByteArray& file, const QByteArray& key) {
  QStringList values;
  for (const QByteArray& line : file.split('\n'))
    if (line.startsWith(key + '=')) values.append(QString::fromUtf8(line.mid(key.size() + 1)));
  return values;
}

QString unquoted(const QString& text) {
  return text.startsWith('"') && text.endsWith('"') ? text.mid(1, text.size() - 2) : text;
}

// The folder has a space, as "C:\Program Files" and many a home folder do.
TEST(Install, PutsTheProgramAndItsEntriesIntoTheFolderChosen) {
  QTemporaryDir dir;
  const QString prefix = dir.filePath("Boiler room/KelvoraS");
  const QString home = dir.filePath("home");
  ASSERT_TRUE(QDir().mkpath(home));

  const ToolRun program = installInto(prefix, home);
  ASSERT_EQ(program.exitCode, 0) << program.output.constData();
  for (const char* name : {"kelvoras", "kelvoras.svg", "kelvoras.desktop", "kelvoras.service"})
    EXPECT_TRUE(QFileInfo::exists(prefix + '/' + name)) << name;
  EXPECT_TRUE(QFileInfo(prefix + "/kelvoras").isExecutable());
  // The menu entry and the autostart are the user's choice.
  EXPECT_TRUE(QDir(home).isEmpty());

  for (const char* component : {"menu", "autostart"}) {
    const ToolRun run = installInto(prefix, home, component);
    EXPECT_EQ(run.exitCode, 0) << component << ": " << run.output.constData();
  }
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  ASSERT_FALSE(validate.isEmpty()) << "desktop-file-validate comes with desktop-file-utils (scripts/install-deps.sh --test)";
  for (const QString& entry : {prefix + "/kelvoras.desktop", home + "/.local/share/applications/kelvoras.desktop",
                               home + "/.config/autostart/kelvoras.desktop"}) {
    SCOPED_TRACE(entry.toStdString());
    const QByteArray text = readFile(entry);
    EXPECT_EQ(keyValues(text, "Exec"), QStringList{'"' + prefix + "/kelvoras\""});
    EXPECT_EQ(keyValues(text, "Path"), QStringList{prefix});
    EXPECT_EQ(keyValues(text, "Icon"), QStringList{prefix + "/kelvoras.svg"});
    const ToolRun check = ToolRun::of(validate, {entry});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_TRUE(check.output.isEmpty()) << "warnings or hints: " << check.output.constData();
  }

  // systemd's own check of the unit: its keys, their values and that the
  // program it starts exists. A user manager needs a runtime folder.
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_RUNTIME_DIR", runtime.path());
  const ToolRun verify =
      ToolRun::of("systemd-analyze", {"verify", "--user", prefix + "/kelvoras.service"}, environment);
  EXPECT_EQ(verify.exitCode, 0);
  EXPECT_TRUE(verify.output.isEmpty()) << verify.output.constData();
}

// The installed program reads the settings files beside it (a sampling
// time of 1 s: a period of 9 s) and, with the unit's environment and no
// display at all, samples the panel and serves /api/now.
TEST(Install, TheInstalledProgramRunsWithoutAScreenAsItsUnitStartsIt) {
  ProgramRun run;  // its folder is the install folder; its simulator links COM1 there
  QTemporaryDir home;
  const ToolRun install = installInto(run.folder(), home.path());
  ASSERT_EQ(install.exitCode, 0) << install.output.constData();
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  run.writeFile("kelvoras.ini", basicSettingsFile(1));
  run.writeFile("kelvorasWeb.ini", "\"127.0.0.1\"," + QByteArray::number(port) + ",\"\"\r\n");
  ASSERT_TRUE(run.startPanel());

  const QByteArray unit = run.readFile("kelvoras.service");
  const QStringList execStart = keyValues(unit, "ExecStart");
  const QStringList workingDirectory = keyValues(unit, "WorkingDirectory");
  ASSERT_EQ(execStart.size(), 1);
  ASSERT_EQ(workingDirectory.size(), 1);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  for (const QString& assignment : keyValues(unit, "Environment"))
    environment.insert(assignment.section('=', 0, 0), assignment.section('=', 1));
  EXPECT_EQ(environment.value("QT_QPA_PLATFORM"), "offscreen");

  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(workingDirectory.first());
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(unquoted(execStart.first()), {});
  const auto stopProgram = qScopeGuard([&] {
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
  });
  ASSERT_TRUE(program.waitForStarted(ProgramRun::LoadedTimeoutMs));
  EXPECT_EQ(QFileInfo(program.program()).absolutePath(), QDir(run.folder()).absolutePath());

  QJsonObject now;
  const bool answered = run.waitUntil([&] {
    const HttpExchange::Response response = HttpExchange(port).send(HttpExchange::get("/api/now"));
    now = QJsonDocument::fromJson(response.body).object();
    return response.status == 200 && now["values"].toArray()[0].toObject()["value"].isDouble();
  }, ProgramRun::LoadedTimeoutMs);
  ASSERT_TRUE(answered) << QJsonDocument(now).toJson().constData();
  EXPECT_EQ(program.state(), QProcess::Running);
  EXPECT_EQ(now["periodSeconds"].toInt(), 9);
  EXPECT_TRUE(now["samplingRunning"].toBool());
  const double shown = now["values"].toArray()[0].toObject()["value"].toDouble();
  const QList<QByteArray> sent = run.answered("V01");
  EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [&](const QByteArray& v) { return v.toDouble() == shown; }))
      << shown;
}

}  // namespace

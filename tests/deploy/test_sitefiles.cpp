// The Prometheus and Alertmanager files a site copies from deploy/, as their
// own tools check them: syntax, references, and the alert rules against
// tables of series with the alerts expected and not expected.
#include "deployfolder.h"
#include "toolrun.h"

#include "testsupport/files.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// deploy/prometheus copied as a site would, with the token file it adds,
// and deploy/alertmanager's file with its commented e-mail receiver in use.
class SiteFiles : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(prometheus()));
    for (const QString& name : QDir(Deploy + "/prometheus").entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(Deploy + "/prometheus/" + name, prometheus() + '/' + name)) << name.toStdString();
    ASSERT_TRUE(writeFile(prometheus() + "/kelvoras.token", "s3cret\n"));

    QByteArray mail;
    bool inExample = false;
    for (const QByteArray& line : readFile(Deploy + "/alertmanager/alertmanager.yml").split('\n')) {
      if (line.contains("Mail instead")) inExample = true;
      else mail += (inExample && line.startsWith("  # ") ? "  " + line.mid(4) : line) + '\n';
    }
    ASSERT_TRUE(inExample);
    ASSERT_TRUE(writeFile(m_dir.filePath("alertmanager-mail.yml"), mail));
  }
  QString prometheus() const { return m_dir.filePath("prometheus"); }

  QTemporaryDir m_dir;
};

TEST_F(SiteFiles, PassTheirToolsChecks) {
  const QString promtool = QStandardPaths::findExecutable("promtool");
  const QString amtool = QStandardPaths::findExecutable("amtool");
  ASSERT_FALSE(promtool.isEmpty()) << "promtool comes with prometheus (scripts/install-deps.sh --test)";
  ASSERT_FALSE(amtool.isEmpty()) << "amtool comes with prometheus-alertmanager (scripts/install-deps.sh --test)";
  struct Case {
    const char* name;
    QString tool;
    QStringList arguments;
    bool passes;
  };
  const Case cases[] = {
      {"scrape configuration and the rule files it names", promtool,
       {"check", "config", prometheus() + "/prometheus.yml"}, true},
      {"alert and limit rules", promtool,
       {"check", "rules", prometheus() + "/kelvoras-rules.yml", prometheus() + "/kelvoras-limits.yml"}, true},
      {"alert rules against their tables of series", promtool,
       {"test", "rules", prometheus() + "/kelvoras-rules.test.yml"}, true},
      {"Alertmanager with the webhook", amtool, {"check-config", Deploy + "/alertmanager/alertmanager.yml"}, true},
      {"Alertmanager with the e-mail example in use", amtool,
       {"check-config", m_dir.filePath("alertmanager-mail.yml")}, true},
      // The check reads the files the configuration names.
      {"scrape configuration without its token file", promtool,
       {"check", "config", Deploy + "/prometheus/prometheus.yml"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = ToolRun::of(c.tool, c.arguments);
    EXPECT_EQ(run.exitCode == 0, c.passes) << run.output.constData();
    if (c.passes) {
      EXPECT_TRUE(run.output.contains("SUCCESS")) << run.output.constData();
    }
  }
}

}  // namespace

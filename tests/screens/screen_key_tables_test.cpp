// The whole-screen key tables the screen models hold: the settings grid with
// its header. Each row: where the keys are, the key, whether it is used and
// what the model asks the screen to focus.

#include "graph_services.h"
#include "views/setting/settings_model.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lumora;
using namespace lumora::test;

namespace {

constexpr int none = -2; // no focus asked for

int lastAsked(const QSignalSpy &spy) {
  return spy.isEmpty() ? none : spy.last().at(0).toInt();
}

class ScreenKeyTables : public ::testing::Test {
protected:
  AppGraph graph;
  ScopedScreenServices services{servicesOf(graph)};
};

// Fifteen entries in rows of four: the last row holds three.
TEST_F(ScreenKeyTables, SettingsGridAndHeader) {
  SettingsModel settings;
  settings.setProperty("entryCount", 15);
  const struct {
    const char *what;
    int entry;
    int key;
    bool used;
    int focus;
  } rows[] = {
      {"Right", 0, Qt::Key_Right, true, 1},
      {"Left at the first entry stays", 0, Qt::Key_Left, true, none},
      {"Right at the last entry stays", 14, Qt::Key_Right, true, none},
      {"Down a row", 1, Qt::Key_Down, true, 5},
      {"Up from the first row: the back button", 2, Qt::Key_Up, true, -1},
      {"Up a row", 6, Qt::Key_Up, true, 2},
      {"Down above the short row's gap: its last entry", 11, Qt::Key_Down, true,
       14},
      {"Down in the last row stays", 13, Qt::Key_Down, true, none},
      {"Down from the back button: the first entry", -1, Qt::Key_Down, true, 0},
      {"Up on the back button is not used", -1, Qt::Key_Up, false, none},
      {"Left on the back button is not used", -1, Qt::Key_Left, false, none},
      {"Enter is the entry's own", 3, Qt::Key_Return, false, none},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.what);
    QSignalSpy asked(&settings, &SettingsModel::entryFocusRequested);
    EXPECT_EQ(settings.handleKey(r.key, r.entry), r.used);
    EXPECT_EQ(lastAsked(asked), r.focus);
  }
  QSignalSpy closes(&settings, &SettingsModel::closeRequested);
  EXPECT_TRUE(settings.handleKey(Qt::Key_Escape, 7));
  EXPECT_EQ(closes.count(), 1);
}

} // namespace

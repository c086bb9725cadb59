// The settings pages, the language switch and the theme, driven as a user would.
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/app/app_core.h"
#include "core/app/autostart_entry.h"
#include "core/app/program_directory.h"
#include "core/lang/load_text.h"
#include "core/model/file_utils.h"
#include "gui/article/browser_bar.h"
#include "gui/dialogs/feed_dialog.h"
#include "gui/frame/main_frame.h"
#include "gui/settings/color_button.h"
#include "gui/settings/color_picker.h"
#include "gui/settings/general_page.h"
#include "gui/settings/scheduler_page.h"
#include "gui/settings/settings_list.h"
#include "gui/settings/style_changer_page.h"
#include "gui/theme/office_theme.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/fixed_splitter.h"
#include "gui/widgets/skin_check_box.h"
#include "gui/widgets/skin_header_ctrl.h"
#include "gui/widgets/window_translation.h"
#include "support/control_lookup.h"
#include "support/gui_test_main.h"
#include "support/page_text.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::test::Control;

namespace {

// Written into the temporary data directory before each test: one group, Nachrichten, with the
// schedule off at 5 minutes, a time-out of 30, pop-ups on, start minimized off and AutoStart true.
// Later tests rely on these values: 30 seconds in numberEditsLetTheUserTypeOverAnEmptiedField, "5"
// minutes after the language switch, the group name in the rewritten file, and AutoStart true
// while no entry exists.
constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name></Group1></GroupList>"
    "<Settings Schedule=\"false\" ScheduleMinutes=\"5\" TimeOut=\"30\" ShowPopUps=\"true\" "
    "ShowMinimze=\"false\" AutoStart=\"true\"/></Kestrova>";

// A language file whose captions and texts all start with `mark`.
std::string LanguageFileContent(const std::string& local, const std::string& mark) {
    // Every generated file has the same language name, Test. Only the local name, given by
    // `local`, tells the files apart in the list.
    std::string content = "language=Test\n";
    // With an empty `local` the file has no languagelocal line, as 3-ohne.lng has. The expected
    // language list of four names has no entry for it.
    if (!local.empty()) {
        content += "languagelocal=" + local + "\n";
    }
    content += "languageid=0409\n\n;\n;\n;\n;\n";
    // Entry i of this array fills section [kestrova::s<i>]. The fourth is empty, so that section
    // gets a header and no entries, and its texts stay as they are built in.
    const std::string sections[] = {
        "1021=" + mark + " PopUps\n1036=" + mark + " Sprache\n",         // general page
        "1016=" + mark + " Zeitplaner\n65535=" + mark + " Intervall\n",  // scheduler page
        "1010=" + mark + " Hintergrund\n1014=" + mark + " Schema\n",     // design page
        "",                                                              // feed tree pane
        "1012=" + mark + " Allgemein\n1048=" + mark + " Planer\n",       // settings list
        "1044=" + mark + " Name\n",                                      // feed dialog
    };
    // Writes ten section headers, s0 to s9. Only the first six get entries from `sections`. For
    // example, section 4 with mark "Z" gets "1012=Z Allgemein" and "1048=Z Planer", and s6 to s9
    // stay empty.
    for (int section = 0; section < 10; ++section) {
        content += "[kestrova::s" + std::to_string(section) + "]\n";
        if (section < 6) {
            content += sections[section];
        }
    }
    // The texts section holds the captions that are not on a page, such as menus, tabs, tooltips
    // and the welcome page. The tests look for these marked strings after a switch, for example "Z
    // Wurzel" on the tree's root and "Z Feeds" on the first tab.
    content += "[kestrova::texts]\n11002=" + mark + " Wurzel\n25001=" + mark +
               " Feeds\n25002=" + mark + " Einstellungen\n24015=" + mark +
               " Navigation\n32778=" + mark + " Neuer Feed\n20001=" + mark +
               " Zurück\n20009=" + mark + " Eine viel längere Adresse :\n13001=" + mark +
               " Willkommen\n24017=" + mark + " Datei\n24020=" + mark + " Hilfe\n";
    // The result is a complete file: a header, ten page sections and the texts section, each
    // caption prefixed with `mark` and a space.
    return content;
}

// Short form for the colour tables and expectations below.
QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}

// Clicks 8 pixels from the left edge at mid-height, on the box's picture rather than its label
// (checkBoxShowsThePictureOfItsState finds the picture within the left 30 pixels). A failing
// QVERIFY here returns only from this helper, so the calling test goes on but is still marked
// failed.
void ClickCheckBox(QCheckBox* box) {
    QVERIFY(box);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

}  // namespace

// Each test slot runs between init and cleanup. Every test therefore gets fresh directories,
// settings, a new core and a new main frame, so no state carries over from an earlier test.
class SettingsTest : public QObject {
    Q_OBJECT

  private slots:
    // All files are written before the core starts, so the core finds the configuration and the
    // language folder when Start reads its options.
    void init() {
        data_ = std::make_unique<test::TempDir>();
        languages_ = std::make_unique<test::TempDir>();
        test::WriteTextFile(data_->File("Kestrova.config"), kConfig);
        // 1-erste.lng and 4-erste-neu.lng share the local name "Erste" but differ in mark (E and
        // N). Both therefore appear as "Erste" in the list, and the mark in a caption shows which
        // file was loaded.
        test::WriteTextFile(languages_->File("1-erste.lng"), LanguageFileContent("Erste", "E"));
        test::WriteTextFile(languages_->File("2-zweite.lng"), LanguageFileContent("Zweite", "Z"));
        test::WriteTextFile(languages_->File("3-ohne.lng"), LanguageFileContent("", "O"));
        test::WriteTextFile(languages_->File("4-erste-neu.lng"), LanguageFileContent("Erste", "N"));
        // This is not a .lng file. The expected list of four names has no place for it.
        test::WriteTextFile(languages_->File("liesmich.txt"), "kein Sprachfile");
        // German as shipped: a header and no entries, since the built-in texts are German.
        test::WriteTextFile(languages_->File("5-deutsch.lng"),
                            "language=German\nlanguagelocal=Deutsch\nlanguageid=0407\n\n");
        // No autostart entry exists at the start, so the AutoStart box starts unchecked even
        // though kConfig says true.
        RemoveFileIfExists(AutostartEntryPath());
        // Clears the stored settings, including any "Language" key an earlier test wrote.
        // choosingTheLanguageInUseDoesNothing expects that key to be absent.
        QSettings().clear();

        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = languages_->Path();
        // The saved language is 1-erste.lng, which is why the pages start with captions marked
        // "E".
        options.SavedLanguagePath = languages_->File("1-erste.lng");
        options.OnlineTest = [] { return false; };  // the scheduler never starts a run
        // Start must report Started. Otherwise every test in this class would run against a
        // half-started core.
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        // The frame is marked shown and then waits until exposed. The mouse and keyboard tests
        // below need a mapped window to click into.
        frame_->SetWindowShown(true);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    }

    // Tears down in reverse order of creation. The frame was built from *core_ and goes first,
    // then the core, then the language files and data directories.
    void cleanup() {
        frame_.reset();
        core_.reset();
        // The current language is process-wide state reached through free functions, and some
        // tests set it directly. Clearing it keeps a language from one test out of the next one.
        SetCurrentLanguage(nullptr);
        languages_.reset();
        data_.reset();
    }

    // Pairs each settings-list button with the pane id it should show: 21 for the general page, 22
    // for the scheduler and 23 for the design page.
    void settingsButtonsShowTheirPages_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("pane");
        QTest::newRow("Allgemein") << CDlgLeftList::kGeneralId << 21;
        QTest::newRow("Design") << CDlgLeftList::kDesignId << 23;
        QTest::newRow("Zeitplaner") << CDlgLeftList::kSchedulerId << 22;
    }

    void settingsButtonsShowTheirPages() {
        QFETCH(int, button);
        QFETCH(int, pane);
        // The pages are ordered so that pages[pane - 21] gives the pane's page. For example, the
        // Design row has pane 23, which gives pages[2], the design page.
        QWidget* const pages[] = {frame_->GeneralPage(), frame_->SchedulerPage(),
                                  frame_->DesignPage()};
        // Index 1 is the settings tab. The pane is checked right after, to show that the tab alone
        // does not switch away from pane 20.
        frame_->NavigationSheet()->setCurrentIndex(1);
        QCOMPARE(frame_->CurrentPaneId(), 20);  // the tab alone leaves the articles in place
        QTest::mouseClick(frame_->SettingsList()->Button(button), Qt::LeftButton);
        QCOMPARE(frame_->CurrentPaneId(), pane);
        // Waits for visibility, because the page may only be shown once pending events have run.
        QTRY_VERIFY(pages[pane - 21]->isVisible());
        // Of the three pages, exactly the one for `pane` is visible and the other two are hidden.
        for (int other = 21; other <= 23; ++other) {
            QCOMPARE(pages[other - 21]->isVisible(), other == pane);
        }
        // Returning to the first tab brings back pane 20 and hides the settings page.
        frame_->NavigationSheet()->setCurrentIndex(0);
        QCOMPARE(frame_->CurrentPaneId(), 20);
        QVERIFY(!pages[pane - 21]->isVisible());
    }

    void generalCheckBoxesChangeTheStoreAtOnce_data() {
        // One row for each plain general box. The AutoStart box has tests of its own because it
        // also writes an entry file.
        QTest::addColumn<int>("box");
        QTest::newRow("ShowPopUps") << CDlgGeneral::kPopUpsId;
        QTest::newRow("ShowMinimze") << CDlgGeneral::kMinimizedId;
        QTest::newRow("DesktopNotifications") << CDlgGeneral::kDesktopNotificationsId;
    }

    void generalCheckBoxesChangeTheStoreAtOnce() {
        QFETCH(int, box);
        CConfig& store = core_->Store;
        // A reference into the store, so each read below sees the live value. Any id other than
        // pop-ups and minimized falls through to DesktopNotifications.
        bool& setting = box == CDlgGeneral::kPopUpsId      ? store.ShowPopUps
                        : box == CDlgGeneral::kMinimizedId ? store.ShowMinimze
                                                           : store.DesktopNotifications;
        // Shows the general page so the clicks land on visible widgets.
        frame_->SwitchRightPane(21);
        auto* checkBox = Control<CSkinCheckBox>(frame_->GeneralPage(), box);
        QVERIFY(checkBox);
        QCOMPARE(checkBox->isChecked(), setting);
        // Two clicks must flip the setting and then restore it, so the store ends as it began.
        const bool before = setting;
        ClickCheckBox(checkBox);
        QCOMPARE(setting, !before);
        ClickCheckBox(checkBox);
        QCOMPARE(setting, before);
        // None of these boxes may create the autostart entry.
        QVERIFY(!FileExists(AutostartEntryPath()));
    }

    // Voice control and switch access toggle a box through its accessibility action, which
    // changes the box without a click: the setting must follow all the same.
    void checkBoxesToggledByAssistiveTechnologyChangeTheStore_data() {
        // The pane column says on which page the box sits: 21 for the general page and 22 for the
        // scheduler page.
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("box");
        QTest::newRow("ShowPopUps") << 21 << CDlgGeneral::kPopUpsId;
        QTest::newRow("ShowMinimze") << 21 << CDlgGeneral::kMinimizedId;
        QTest::newRow("DesktopNotifications") << 21 << CDlgGeneral::kDesktopNotificationsId;
        QTest::newRow("AutoStart") << 21 << CDlgGeneral::kAutoStartId;
        QTest::newRow("Schedule") << 22 << CDlgScheduler::kScheduleId;
    }

    void checkBoxesToggledByAssistiveTechnologyChangeTheStore() {
        QFETCH(int, pane);
        QFETCH(int, box);
        const CConfig& store = core_->Store;
        // Reads the store field that belongs to `box`. The default branch covers the scheduler's
        // box and reads Schedule.
        const auto stored = [&]() -> bool {
            switch (box) {
                case CDlgGeneral::kPopUpsId:
                    return store.ShowPopUps;
                case CDlgGeneral::kMinimizedId:
                    return store.ShowMinimze;
                case CDlgGeneral::kDesktopNotificationsId:
                    return store.DesktopNotifications;
                case CDlgGeneral::kAutoStartId:
                    return store.AutoStart;
                default:
                    return store.Schedule;
            }
        };
        frame_->SwitchRightPane(pane);
        // Pane 21 means the general page. Any other pane in the table is the scheduler page.
        QWidget* page = pane == 21 ? static_cast<QWidget*>(frame_->GeneralPage())
                                   : static_cast<QWidget*>(frame_->SchedulerPage());
        auto* checkBox = Control<CSkinCheckBox>(page, box);
        QVERIFY(checkBox);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(checkBox);
        // The box must offer an action interface with the standard toggle action, or doAction
        // below would have nothing to call.
        QVERIFY(accessible && accessible->actionInterface());
        QVERIFY(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        const bool before = stored();
        QCOMPARE(checkBox->isChecked(), before);
        // Toggles twice, expecting first !before and then before. Each time both the box and the
        // store must follow.
        for (const bool expected : {!before, before}) {
            accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            QCOMPARE(checkBox->isChecked(), expected);
            QCOMPARE(stored(), expected);
        }
        // Stops the scheduler, whatever the toggles of the Schedule row left running, so that it
        // does not outlive the test.
        core_->SetScheduler(false);
    }

    // The desktop-notifications box is enabled exactly when the pop-ups box is checked. This is
    // checked at the start and after each of two clicks.
    void theDesktopNotificationsBoxNeedsPopups() {
        frame_->SwitchRightPane(21);
        auto* popUps = Control<CSkinCheckBox>(frame_->GeneralPage(), CDlgGeneral::kPopUpsId);
        auto* desktop =
            Control<CSkinCheckBox>(frame_->GeneralPage(), CDlgGeneral::kDesktopNotificationsId);
        QVERIFY(popUps && desktop);
        QCOMPARE(desktop->isEnabled(), popUps->isChecked());
        ClickCheckBox(popUps);
        QCOMPARE(desktop->isEnabled(), popUps->isChecked());
        ClickCheckBox(popUps);
        QCOMPARE(desktop->isEnabled(), popUps->isChecked());
    }

    void autoStartBoxWritesAndRemovesTheEntry() {
        frame_->SwitchRightPane(21);
        auto* box = Control<CSkinCheckBox>(frame_->GeneralPage(), CDlgGeneral::kAutoStartId);
        // The configuration says true, but nothing starts the program yet: the box says so.
        QVERIFY(!box->isChecked());
        QVERIFY(!core_->Store.AutoStart);

        ClickCheckBox(box);
        QVERIFY(box->isChecked());
        QVERIFY(core_->Store.AutoStart);
        // The click itself must have written the entry file.
        const std::string entry = test::ReadTextFile(AutostartEntryPath());
        // The program starts again with the data directory in use, which is not the default.
        QVERIFY(!core_->ChosenDataDirectory.empty());
        // Builds the expected whole line: the quoted executable, then --data-dir, then the quoted
        // data directory in use. The newlines on both sides mean a match must be a complete Exec
        // line, not part of a longer one.
        const std::string exec = "\nExec=" + QuoteExecArgument(ExecutablePath()).value() +
                                 " --data-dir " +
                                 QuoteExecArgument(core_->ChosenDataDirectory).value() + "\n";
        QVERIFY2(entry.find(exec) != std::string::npos, entry.c_str());
        // The quoted executable path must begin with a double quote followed by "/".
        QVERIFY(exec.find("Exec=\"/") != std::string::npos);

        // Unchecking clears the setting and deletes the entry file again.
        ClickCheckBox(box);
        QVERIFY(!box->isChecked());
        QVERIFY(!core_->Store.AutoStart);
        QVERIFY(!FileExists(AutostartEntryPath()));
    }

    // Writes the entry directly, then builds a new general page. The page must read the entry at
    // construction and show the box checked, while the stored AutoStart stays true.
    void aWrittenEntryShowsAsOnAtTheNextStart() {
        QVERIFY(SetAutostart(true));
        core_->Store.AutoStart = true;  // as the configuration saved it
        CDlgGeneral page(*core_);
        QVERIFY(Control<CSkinCheckBox>(&page, CDlgGeneral::kAutoStartId)->isChecked());
        QVERIFY(core_->Store.AutoStart);
    }

    void schedulerBoxStartsAndStopsTheScheduler() {
        // With the schedule off, as kConfig sets it, the minutes field is disabled while the
        // seconds field stays enabled.
        frame_->SwitchRightPane(22);
        QWidget* page = frame_->SchedulerPage();
        auto* box = Control<CSkinCheckBox>(page, CDlgScheduler::kScheduleId);
        QLineEdit* minutes = Control<QLineEdit>(page, CDlgScheduler::kMinutesId);
        QLineEdit* seconds = Control<QLineEdit>(page, CDlgScheduler::kSecondsId);
        QVERIFY(!box->isChecked());
        QVERIFY(!minutes->isEnabled());
        QVERIFY(seconds->isEnabled());
        QVERIFY(!core_->SchedulerRunning());

        // Checking the box both records the setting and starts the scheduler. Unchecking does the
        // reverse.
        ClickCheckBox(box);
        QVERIFY(core_->Store.Schedule);
        QVERIFY(core_->SchedulerRunning());
        QVERIFY(minutes->isEnabled());

        ClickCheckBox(box);
        QVERIFY(!core_->Store.Schedule);
        QVERIFY(!core_->SchedulerRunning());
        QVERIFY(!minutes->isEnabled());
        QVERIFY(seconds->isEnabled());

        // Switched on from the tray already: the box only records the setting.
        core_->SetScheduler(true);
        ClickCheckBox(box);
        QVERIFY(core_->Store.Schedule);
        QVERIFY(core_->SchedulerRunning());
        // Stops the scheduler the last click left running, so it does not outlive the test.
        core_->SetScheduler(false);
    }

    // Each row gives the field, the text typed into it, the value expected in the store and the
    // text expected in the field afterwards. Per the rows, minutes are held within 1 to 10080 and
    // seconds within 1 to 3600. Empty or zero input becomes 1, a leading zero is dropped ("010"
    // becomes 10), and non-digits are removed ("x-5" becomes 5).
    void numberEditsKeepTheirSettingsWithinBounds_data() {
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        const int minutes = CDlgScheduler::kMinutesId;
        const int seconds = CDlgScheduler::kSecondsId;
        QTest::newRow("minutes empty") << minutes << "" << 1 << "1";
        QTest::newRow("minutes 0") << minutes << "0" << 1 << "1";
        QTest::newRow("minutes 000") << minutes << "000" << 1 << "1";
        QTest::newRow("minutes 25") << minutes << "25" << 25 << "25";
        QTest::newRow("minutes 30") << minutes << "30" << 30 << "30";
        QTest::newRow("minutes leading zero") << minutes << "010" << 10 << "10";
        QTest::newRow("minutes at the bound") << minutes << "10080" << 10080 << "10080";
        QTest::newRow("minutes above it") << minutes << "10081" << 10080 << "10080";
        // The number is far beyond the range of a 32-bit int, yet it must end at the upper bound
        // rather than wrap around.
        QTest::newRow("minutes far above")
            << minutes << "9999999999999999999999" << 10080 << "10080";
        QTest::newRow("seconds empty") << seconds << "" << 1 << "1";
        QTest::newRow("seconds 0") << seconds << "0" << 1 << "1";
        QTest::newRow("seconds 45") << seconds << "45" << 45 << "45";
        QTest::newRow("seconds above") << seconds << "3601" << 3600 << "3600";
        QTest::newRow("seconds letters") << seconds << "x-5" << 5 << "5";
    }

    // The user selects the field's text, types over it and leaves the field with Tab.
    void numberEditsKeepTheirSettingsWithinBounds() {
        QFETCH(int, edit);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, shown);
        frame_->SwitchRightPane(22);
        if (edit == CDlgScheduler::kMinutesId) {  // the interval is editable with the schedule on
            ClickCheckBox(
                Control<CSkinCheckBox>(frame_->SchedulerPage(), CDlgScheduler::kScheduleId));
        }
        QLineEdit* field = Control<QLineEdit>(frame_->SchedulerPage(), edit);
        QTRY_VERIFY(field->isVisible() && field->isEnabled());
        // Picks the setting behind the edited field and, as `other`, the setting behind the second
        // field. `other` must not change, so an edit never reaches the wrong setting.
        const std::atomic<std::int32_t>& setting =
            edit == CDlgScheduler::kMinutesId ? core_->Store.ScheduleMinutes : core_->Store.TimeOut;
        const std::atomic<std::int32_t>& other =
            edit == CDlgScheduler::kMinutesId ? core_->Store.TimeOut : core_->Store.ScheduleMinutes;
        const std::int32_t otherBefore = other.load();
        // The window must be active for the click to give the field focus and for the keys to
        // reach it.
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTest::mouseClick(field, Qt::LeftButton);
        QTRY_VERIFY(field->hasFocus());
        // Ctrl+A selects the whole text and Backspace empties it, so the typed text replaces the
        // old value instead of joining it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Tab moves focus away. The bound is then checked, and the shown text corrected, once the
        // field has been left.
        QTRY_VERIFY(!field->hasFocus());
        QCOMPARE(setting.load(), stored);
        QCOMPARE(field->text(), shown);
        QCOMPARE(other.load(), otherBefore);
    }

    // Each setting reaches the configuration file shortly after it is changed, without a
    // hide or an exit, so that a kill loses none of them.
    void everySettingIsWrittenSoonAfterItsChange_data() {
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("control");
        // The value each row writes is the opposite of kConfig's, so the write is visible in the
        // file. For example, ShowPopUps starts true and is expected as "false".
        // DesktopNotifications is not in kConfig, and one click must give "true".
        QTest::addColumn<QString>("typed");  // empty: the box is clicked
        QTest::addColumn<QString>("written");
        QTest::newRow("ShowPopUps") << 21 << int(CDlgGeneral::kPopUpsId) << ""
                                    << "ShowPopUps=\"false\"";
        QTest::newRow("ShowMinimze") << 21 << int(CDlgGeneral::kMinimizedId) << ""
                                     << "ShowMinimze=\"true\"";
        QTest::newRow("DesktopNotifications")
            << 21 << int(CDlgGeneral::kDesktopNotificationsId) << ""
            << "DesktopNotifications=\"true\"";
        QTest::newRow("Schedule") << 22 << int(CDlgScheduler::kScheduleId) << ""
                                  << "Schedule=\"true\"";
        QTest::newRow("TimeOut") << 22 << int(CDlgScheduler::kSecondsId) << "90"
                                 << "TimeOut=\"90\"";
    }

    void everySettingIsWrittenSoonAfterItsChange() {
        QFETCH(int, pane);
        QFETCH(int, control);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QWidget* page = pane == 21 ? static_cast<QWidget*>(frame_->GeneralPage())
                                   : static_cast<QWidget*>(frame_->SchedulerPage());
        frame_->SwitchRightPane(pane);
        QTRY_VERIFY(page->isVisible());
        // The file is deleted only after the page is visible. When it reappears, it must therefore
        // have been written because of the change below.
        std::remove(data_->File("Kestrova.config").c_str());
        if (typed.isEmpty()) {
            ClickCheckBox(Control<CSkinCheckBox>(page, control));
        } else {
            QLineEdit* field = Control<QLineEdit>(page, control);
            frame_->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
            QTest::mouseClick(field, Qt::LeftButton);
            QTRY_VERIFY(field->hasFocus());
            // Ctrl+A followed by typing replaces the selection. The field is not left, so the
            // write cannot depend on focus leaving it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), typed);
        }
        // Polls until the file is back, allowing a short delay between the change and the write.
        QTRY_VERIFY(FileExists(data_->File("Kestrova.config")));
        const std::string file = test::ReadTextFile(data_->File("Kestrova.config"));
        QVERIFY2(file.find(written.toStdString()) != std::string::npos, file.c_str());
        // The group from kConfig must still be there, so the rewrite saves the whole
        // configuration, not only the changed setting.
        QVERIFY(file.find("<Name>Nachrichten</Name>") != std::string::npos);
    }

    // Emptying the field to type a new number must not put a "1" in front of it.
    void numberEditsLetTheUserTypeOverAnEmptiedField() {
        frame_->SwitchRightPane(22);
        QLineEdit* seconds = Control<QLineEdit>(frame_->SchedulerPage(), CDlgScheduler::kSecondsId);
        QTRY_VERIFY(seconds->isVisible());
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTest::mouseClick(seconds, Qt::LeftButton);
        QTRY_VERIFY(seconds->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        // The field may stay empty while it has focus, and the setting keeps kConfig's 30.
        QCOMPARE(seconds->text(), QString());
        QCOMPARE(core_->Store.TimeOut.load(), 30);  // no number yet: the setting stays
        // The letters and the minus sign are dropped from "x-45", leaving 45. The value is stored
        // while the field still has focus.
        QTest::keyClicks(QApplication::focusWidget(), "x-45");
        QCOMPARE(seconds->text(), QString("45"));
        QCOMPARE(core_->Store.TimeOut.load(), 45);  // kept at once, before leaving the field
        // Two Backspaces empty the field again. Return then commits the empty field as 1, as the
        // "seconds empty" row does on Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(seconds->text(), QString("1"));
        QCOMPARE(core_->Store.TimeOut.load(), 1);
    }

    // Collects every entry's text in list order.
    void languageListShowsLocalNamesAndPreselectsTheLastOneInUse() {
        auto* list = Control<QComboBox>(frame_->GeneralPage(), CDlgGeneral::kLanguageId);
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            names << list->itemText(i);
        }
        // Only the files with a local name appear, each under that name. A name shared by two
        // files appears twice.
        QCOMPARE(names, (QStringList{"Erste", "Zweite", "Erste", "Deutsch"}));
        // The preselected entry is the third one, the second "Erste".
        QCOMPARE(list->currentIndex(), 2);
    }

    void languageSwitchRetranslatesTheOpenWindowsAtOnce() {
        frame_->SwitchRightPane(21);
        QWidget* general = frame_->GeneralPage();
        QCOMPARE(Control<QCheckBox>(general, CDlgGeneral::kPopUpsId)->text(), QString("E PopUps"));
        // A dialog opened before the switch. It must keep its "E" caption afterwards, while a
        // dialog opened later gets the new one.
        CDlgNewFeed openDialog(core_->Store, core_->ProgramDirectory, {0, -1});
        openDialog.show();
        QCOMPARE(Control<QLabel>(&openDialog, CDlgNewFeed::kNameLabelId)->text(),
                 QString("E Name"));

        // Recorded before the switch and compared later: the label keeps this width even though
        // its new text is longer.
        const int labelWidth = frame_->BrowserBar()->AddressLabel()->width();
        auto* list = Control<QComboBox>(general, CDlgGeneral::kLanguageId);
        list->setFocus();
        // Changing the current entry with the keyboard switches the language at once. No further
        // step follows before the checks below.
        QTest::keyClick(list, Qt::Key_Up);  // from the second "Erste" to "Zweite"
        QCOMPARE(list->currentText(), QString("Zweite"));

        QCOMPARE(Control<QCheckBox>(general, CDlgGeneral::kPopUpsId)->text(), QString("Z PopUps"));
        QCOMPARE(Control<QGroupBox>(general, CDlgGeneral::kLanguageBoxId)->title(),
                 QString("Z Sprache"));
        // A control without an entry keeps its text.
        QCOMPARE(Control<QCheckBox>(general, CDlgGeneral::kMinimizedId)->text(),
                 QString("Kestrova immer minimiert starten"));
        QCOMPARE(Control<QCheckBox>(frame_->SchedulerPage(), CDlgScheduler::kScheduleId)->text(),
                 QString("Z Zeitplaner"));
        QCOMPARE(
            Control<QGroupBox>(frame_->SchedulerPage(), CDlgScheduler::kIntervalBoxId)->title(),
            QString("Z Intervall"));
        QCOMPARE(
            Control<QGroupBox>(frame_->DesignPage(), CDlgStyleChanger::kBackgroundBoxId)->title(),
            QString("Z Hintergrund"));
        QCOMPARE(frame_->SettingsList()->Button(CDlgLeftList::kGeneralId)->text(),
                 QString("Z Allgemein"));
        // The generated file gives the settings list only "Allgemein" and "Planer". The design
        // button therefore keeps its built-in text.
        QCOMPARE(frame_->SettingsList()->Button(CDlgLeftList::kDesignId)->text(),
                 QString("Design"));
        QCOMPARE(frame_->FeedTree()->Tree()->topLevelItem(0)->text(0), QString("Z Wurzel"));
        QCOMPARE(frame_->NavigationSheet()->tabText(0), QString("Z Feeds"));
        QCOMPARE(frame_->NavigationSheet()->tabText(1), QString("Z Einstellungen"));
        QCOMPARE(frame_->NavigationPane()->windowTitle(), QString("Z Navigation"));
        QCOMPARE(frame_->Action(command::NewFeed)->toolTip(), QString("Z Neuer Feed"));
        // The browser bar: new tooltips and label, the label as wide as the first text was.
        QCOMPARE(frame_->BrowserBar()->Button(command::BrowserBack)->toolTip(),
                 QString("Z Zurück"));
        QCOMPARE(frame_->BrowserBar()->AddressLabel()->text(),
                 QString("Z Eine viel längere Adresse :"));
        QCOMPARE(frame_->BrowserBar()->AddressLabel()->width(), labelWidth);
        // The root stays selected behind the settings: its welcome page speaks the new language.
        QTRY_VERIFY_WITH_TIMEOUT(test::PageText(frame_->Browser()).contains("Z Willkommen"), 15000);

        // The scheduler's numbers are data, not captions: the switch leaves them alone.
        QCOMPARE(Control<QLineEdit>(frame_->SchedulerPage(), CDlgScheduler::kMinutesId)->text(),
                 QString("5"));
        QCOMPARE(core_->Store.ScheduleMinutes.load(), 5);

        // Dialogs take the new language when they are next opened.
        QCOMPARE(Control<QLabel>(&openDialog, CDlgNewFeed::kNameLabelId)->text(),
                 QString("E Name"));
        CDlgNewFeed nextDialog(core_->Store, core_->ProgramDirectory, {0, -1});
        nextDialog.show();
        QCOMPARE(Control<QLabel>(&nextDialog, CDlgNewFeed::kNameLabelId)->text(),
                 QString("Z Name"));

        // The switch is stored in three places: the "Language" settings key, the core's
        // LanguagePath and the current language's file name.
        const QString path = QString::fromStdString(languages_->File("2-zweite.lng"));
        QCOMPARE(QSettings().value("Language").toString(), path);
        QCOMPARE(QString::fromStdString(core_->LanguagePath), path);
        QCOMPARE(QString::fromStdString(CurrentLanguage()->Info().FileName),
                 QString("2-zweite.lng"));
    }

    // From a language with entries back to German, whose file has none: every caption
    // returns to its built-in text, and Qt's own buttons speak German too.
    void switchingToGermanBringsBackEveryBuiltInText() {
        // Before the switch only "Datei" and "Hilfe" carry the "E" mark. The other menu titles are
        // built in. Qt's question buttons are still English.
        QCOMPARE(MenuTitles(),
                 (QStringList{"E Datei", "B&earbeiten", "&Ansicht", "&Browser", "E Hilfe"}));
        QCOMPARE(QuestionButtons(), (QStringList{"&No", "&Yes"}));

        // Opens the settings tab and the general page, so the language list is on screen when it
        // is used.
        frame_->NavigationSheet()->setCurrentIndex(1);
        frame_->SwitchRightPane(21);
        QWidget* general = frame_->GeneralPage();
        QCOMPARE(Control<QCheckBox>(general, CDlgGeneral::kPopUpsId)->text(), QString("E PopUps"));
        auto* list = Control<QComboBox>(general, CDlgGeneral::kLanguageId);
        list->setFocus();
        // End selects the last entry, Deutsch, and the switch happens on that key alone.
        QTest::keyClick(list, Qt::Key_End);
        QCOMPARE(list->currentText(), QString("Deutsch"));

        QCOMPARE(Control<QCheckBox>(general, CDlgGeneral::kPopUpsId)->text(),
                 QString("Auf neue Artikel durch PopUps aufmerksam machen"));
        QCOMPARE(Control<QGroupBox>(general, CDlgGeneral::kLanguageBoxId)->title(),
                 QString("Kestrova Sprache"));
        QCOMPARE(Control<QCheckBox>(general, CDlgGeneral::kAutoStartId)->text(),
                 QString("Kestrova bei jeder Anmeldung ausführen"));
        QCOMPARE(Control<QCheckBox>(frame_->SchedulerPage(), CDlgScheduler::kScheduleId)->text(),
                 QString("Zeitplaner aktivieren"));
        QCOMPARE(frame_->SettingsList()->Button(CDlgLeftList::kGeneralId)->text(),
                 QString("Allgemein"));
        QCOMPARE(MenuTitles(),
                 (QStringList{"&Datei", "B&earbeiten", "&Ansicht", "&Browser", "&Hilfe"}));
        // Sorted, the German buttons come out as "&Ja" before "&Nein", while the English ones gave
        // "&No" before "&Yes".
        QCOMPARE(QuestionButtons(), (QStringList{"&Ja", "&Nein"}));
    }

    void choosingTheLanguageInUseDoesNothing() {
        auto* list = Control<QComboBox>(frame_->GeneralPage(), CDlgGeneral::kLanguageId);
        const std::shared_ptr<const LanguageFile> before = CurrentLanguage();
        // Emits activated for the current entry, as a user picking it from the list would. Nothing
        // may be reloaded and no "Language" key written.
        emit list->activated(list->currentIndex());
        QVERIFY(CurrentLanguage() == before);
        QVERIFY(!QSettings().contains("Language"));

        // The other file of the same name is another language file: it is loaded.
        list->setCurrentIndex(0);
        emit list->activated(0);
        QCOMPARE(QString::fromStdString(CurrentLanguage()->Info().FileName),
                 QString("1-erste.lng"));
        QCOMPARE(QSettings().value("Language").toString(),
                 QString::fromStdString(languages_->File("1-erste.lng")));
    }

    // Loads a language file from outside the language folder, so it matches no list entry.
    void aLanguageFromElsewhereShowsTheFirstEntryWhichCanThenBeChosen() {
        const std::string outside = data_->File("fremd.lng");
        test::WriteTextFile(outside, LanguageFileContent("Fremd", "F"));
        SetCurrentLanguage(LoadLanguageFile(outside));
        CDlgGeneral page(*core_);
        auto* list = Control<QComboBox>(&page, CDlgGeneral::kLanguageId);
        // A new page shows the first entry, but its captions come from the loaded outside file,
        // hence "F PopUps".
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->currentText(), QString("Erste"));
        QCOMPARE(Control<QCheckBox>(&page, CDlgGeneral::kPopUpsId)->text(), QString("F PopUps"));

        // Activating that first entry is a real change: it loads 1-erste.lng and stores its path.
        emit list->activated(0);
        QCOMPARE(QString::fromStdString(CurrentLanguage()->Info().FileName),
                 QString("1-erste.lng"));
        QCOMPARE(QSettings().value("Language").toString(),
                 QString::fromStdString(languages_->File("1-erste.lng")));
    }

    // The ten schemes in list order, each with its name, background colour and effect colour.
    void schemesGiveTheListedColoursAndRecolourTheProgram_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("effect");
        QTest::newRow("1") << 0 << "Luna Blau" << Rgb(131, 175, 235) << Rgb(255, 200, 91);
        QTest::newRow("2") << 1 << "Luna Olive" << Rgb(194, 203, 164) << Rgb(242, 195, 115);
        QTest::newRow("3") << 2 << "Luna Silber" << Rgb(173, 174, 194) << Rgb(255, 200, 91);
        QTest::newRow("4") << 3 << "Visual Studio 2005" << Rgb(215, 215, 197) << Rgb(49, 106, 197);
        QTest::newRow("5") << 4 << "Kürbis" << Rgb(248, 219, 148) << Rgb(147, 32, 205);
        QTest::newRow("6") << 5 << "Rose" << Rgb(202, 166, 179) << Rgb(164, 118, 143);
        QTest::newRow("7") << 6 << "Aubergine" << Rgb(128, 175, 164) << Rgb(114, 144, 150);
        QTest::newRow("8") << 7 << "Regnerischer Tag" << Rgb(131, 163, 191) << Rgb(101, 135, 174);
        QTest::newRow("9") << 8 << "Fichten" << Rgb(147, 192, 149) << Rgb(89, 165, 102);
        QTest::newRow("10") << 9 << "Flieder" << Rgb(146, 139, 197) << Rgb(112, 109, 177);
    }

    void schemesGiveTheListedColoursAndRecolourTheProgram() {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(QColor, background);
        QFETCH(QColor, effect);
        QWidget* page = frame_->DesignPage();
        auto* schemes = Control<QComboBox>(page, CDlgStyleChanger::kSchemeId);
        QCOMPARE(schemes->count(), 10);
        QCOMPARE(schemes->currentIndex(), 0);  // the default colours are those of Luna Blau
        QCOMPARE(schemes->itemText(row), name);
        // Start from colours of no scheme, so that every row changes something.
        Control<CColorPicker>(page, CDlgStyleChanger::kBackgroundPickerId)
            ->SetColor(Rgb(10, 20, 30), true);
        Control<CColorPicker>(page, CDlgStyleChanger::kEffectPickerId)
            ->SetColor(Rgb(40, 50, 60), true);
        QCOMPARE(schemes->currentIndex(), -1);  // colours of no scheme

        // setCurrentIndex alone does not emit activated, which in QComboBox reports a user's
        // choice, so the test emits it as well.
        schemes->setCurrentIndex(row);
        emit schemes->activated(row);

        // The scheme reaches the store, the list, both pickers, both colour buttons and the
        // program's theme.
        QCOMPARE(ToQColor(core_->Store.ColorBackground), background);
        QCOMPARE(ToQColor(core_->Store.ColorEffect), effect);
        QCOMPARE(schemes->currentText(), name);
        QCOMPARE(Control<CColorPicker>(page, CDlgStyleChanger::kBackgroundPickerId)->Color(),
                 background);
        QCOMPARE(Control<CColorPicker>(page, CDlgStyleChanger::kEffectPickerId)->Color(), effect);
        QCOMPARE(Control<CColorButton>(page, CDlgStyleChanger::kBackgroundButtonId)->Color(),
                 background);
        QCOMPARE(Control<CColorButton>(page, CDlgStyleChanger::kEffectButtonId)->Color(), effect);
        ExpectThemeOf(background, effect);
    }

    void choosingTheSameSchemeAgainAppliesItAgain() {
        QWidget* page = frame_->DesignPage();
        auto* schemes = Control<QComboBox>(page, CDlgStyleChanger::kSchemeId);
        // Row 9 is Flieder, with background (146, 139, 197) and effect (112, 109, 177) in the
        // table above.
        schemes->setCurrentIndex(9);
        emit schemes->activated(9);
        Control<CColorPicker>(page, CDlgStyleChanger::kEffectPickerId)
            ->SetColor(Rgb(0, 128, 0), true);
        ExpectThemeOf(Rgb(146, 139, 197), Rgb(0, 128, 0));
        // Choosing the already selected scheme again applies it again. The effect goes back from
        // the custom green to Flieder's (112, 109, 177), in the theme and in the store.
        emit schemes->activated(9);
        ExpectThemeOf(Rgb(146, 139, 197), Rgb(112, 109, 177));
        QCOMPARE(ToQColor(core_->Store.ColorEffect), Rgb(112, 109, 177));
    }

    void pickingOneColourLeavesTheOther() {
        frame_->SwitchRightPane(23);
        QWidget* page = frame_->DesignPage();
        auto* background = Control<CColorPicker>(page, CDlgStyleChanger::kBackgroundPickerId);
        auto* effect = Control<CColorPicker>(page, CDlgStyleChanger::kEffectPickerId);
        QTRY_VERIFY(background->isVisible());
        const std::uint32_t effectBefore = core_->Store.ColorEffect;
        // Remembered so the click below can be shown to change the window colour.
        const QColor windowBefore = QApplication::palette().color(QPalette::Window);

        // Far left on the field: red, whatever the size of the picker.
        QTest::mouseClick(background, Qt::LeftButton, {}, QPoint(2, background->height() / 4));
        // Whatever exact colour the click gives, red must dominate. It goes to the store and the
        // background button, and the effect colour is left alone.
        const QColor picked = background->Color();
        QVERIFY(picked.red() > picked.green() && picked.red() > picked.blue());
        QCOMPARE(ToQColor(core_->Store.ColorBackground), picked);
        QCOMPARE(core_->Store.ColorEffect, effectBefore);
        QCOMPARE(Control<CColorButton>(page, CDlgStyleChanger::kBackgroundButtonId)->Color(),
                 picked);
        QVERIFY(QApplication::palette().color(QPalette::Window) != windowBefore);
        ExpectThemeOf(picked, ToQColor(effectBefore));

        const std::uint32_t backgroundBefore = core_->Store.ColorBackground;
        // Keyboard input moves the effect picker too. Right changes the effect colour and leaves
        // the background as the click set it.
        effect->setFocus();
        QTest::keyClick(effect, Qt::Key_Right);
        QVERIFY(effect->Color() != ToQColor(effectBefore));
        QCOMPARE(ToQColor(core_->Store.ColorEffect), effect->Color());
        QCOMPARE(core_->Store.ColorBackground, backgroundBefore);
        ExpectThemeOf(picked, effect->Color());
    }

    void aStandardColourFromTheButtonMovesItsPicker() {
        frame_->SwitchRightPane(23);
        QWidget* page = frame_->DesignPage();
        auto* button = Control<CColorButton>(page, CDlgStyleChanger::kEffectButtonId);
        QTRY_VERIFY(button->isVisible());
        // Position 12 of the standard colours is checked to be (0, 128, 128) before it is clicked.
        const int teal = 12;
        QCOMPARE(CColorButton::StandardColors()[teal], Rgb(0, 128, 128));
        // showMenu blocks in the menu's own event loop, so the click is queued beforehand. The
        // timer fires while the grid is open.
        QTimer::singleShot(100, [button, teal] {
            QWidget* grid = button->ColorGrid();
            QVERIFY(grid->isVisible());
            QTest::mouseClick(grid, Qt::LeftButton, {}, CColorButton::StandardColorPosition(teal));
        });
        button->showMenu();  // returns when the grid closes the menu
        QCOMPARE(Control<CColorPicker>(page, CDlgStyleChanger::kEffectPickerId)->Color(),
                 Rgb(0, 128, 128));
        QCOMPARE(ToQColor(core_->Store.ColorEffect), Rgb(0, 128, 128));
        QCOMPARE(button->Color(), Rgb(0, 128, 128));
        // The effect colour becomes the palette's highlight colour.
        QCOMPARE(QApplication::palette().color(QPalette::Highlight), Rgb(0, 128, 128));
    }

    void theCustomColourEntryOpensTheColourDialog_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    void theCustomColourEntryOpensTheColourDialog() {
        QFETCH(bool, confirm);
        QWidget* page = frame_->DesignPage();
        auto* button = Control<CColorButton>(page, CDlgStyleChanger::kBackgroundButtonId);
        const QColor before = ToQColor(core_->Store.ColorBackground);
        bool dialogSeen = false;
        // trigger() opens the modal dialog. This timer fires while the dialog runs, sets a colour
        // and then accepts or rejects it. A failed QVERIFY here leaves dialogSeen false, which the
        // check after trigger() catches.
        QTimer::singleShot(100, [&dialogSeen, confirm] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialogSeen = true;
            dialog->setCurrentColor(QColor(12, 34, 56));
            if (confirm) {
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        button->CustomColorAction()->trigger();
        QVERIFY(dialogSeen);
        // Cancelling keeps the background the test started with.
        const QColor expected = confirm ? QColor(12, 34, 56) : before;
        QCOMPARE(ToQColor(core_->Store.ColorBackground), expected);
        QCOMPARE(Control<CColorPicker>(page, CDlgStyleChanger::kBackgroundPickerId)->Color(),
                 expected);
    }

    void checkBoxShowsThePictureOfItsState() {
        CSkinCheckBox box("Kasten");
        box.setTristate(true);
        box.resize(120, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Grabs the box and searches the left 30 pixels for the state's picture, taken at the
        // box's device pixel ratio so both images have the same scale. Each position is compared
        // on its inner pixels only, leaving out the outer one-pixel ring.
        const auto shows = [&box](int state) {
            const QImage shot = box.grab().toImage();
            const QImage image = CSkinCheckBox::BoxImage(state, box.devicePixelRatioF()).toImage();
            // The picture stands somewhere in the box's left part: find it there.
            for (int y = 0; y + CSkinCheckBox::kImageSize <= shot.height(); ++y) {
                for (int x = 0; x + CSkinCheckBox::kImageSize <= 30; ++x) {
                    bool same = true;
                    for (int dy = 1; dy < CSkinCheckBox::kImageSize - 1 && same; ++dy) {
                        for (int dx = 1; dx < CSkinCheckBox::kImageSize - 1 && same; ++dx) {
                            same = shot.pixelColor(x + dx, y + dy) == image.pixelColor(dx, dy);
                        }
                    }
                    if (same) {
                        return true;
                    }
                }
            }
            return false;
        };
        // Traced states: unchecked gives 0, checked gives 1, partially checked gives 2, partially
        // checked and pressed gives 5, and partially checked and disabled gives 11.
        QCOMPARE(box.BoxState(), 0);
        QVERIFY(shows(0));
        box.setCheckState(Qt::Checked);
        QCOMPARE(box.BoxState(), 1);
        QVERIFY(shows(1));
        QVERIFY(!shows(0));
        box.setCheckState(Qt::PartiallyChecked);
        QCOMPARE(box.BoxState(), 2);
        QVERIFY(shows(2));
        box.setDown(true);
        QCOMPARE(box.BoxState(), 5);
        QVERIFY(shows(5));
        box.setDown(false);
        box.setEnabled(false);
        QCOMPARE(box.BoxState(), 11);
        QVERIFY(shows(11));

        // Twelve different pictures; anything beyond them looks like state 0.
        for (int a = 0; a < CSkinCheckBox::kStateCount; ++a) {
            for (int b = a + 1; b < CSkinCheckBox::kStateCount; ++b) {
                QVERIFY2(
                    CSkinCheckBox::BoxImage(a).toImage() != CSkinCheckBox::BoxImage(b).toImage(),
                    qPrintable(QString("%1 %2").arg(a).arg(b)));
            }
        }
        // A state past the last, such as 12, gives the same picture as state 0.
        QCOMPARE(CSkinCheckBox::BoxImage(12).toImage(), CSkinCheckBox::BoxImage(0).toImage());
    }

    void headerCutsTitlesThatDoNotFitWithAnEllipsis() {
        QStandardItemModel model(1, 2);
        model.setHorizontalHeaderLabels({"Titel des Artikels", "Datum"});
        QTableView view;
        auto* header = new CSkinHeaderCtrl(Qt::Horizontal, &view);
        view.setHorizontalHeader(header);
        view.setModel(&model);
        view.resize(400, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The header keeps at least its minimum height.
        QVERIFY(header->height() >= CSkinHeaderCtrl::kMinimumHeight);
        header->resizeSection(0, 250);
        QCOMPARE(header->DisplayedText(0), QString("Titel des Artikels"));
        // "Titel des Artikels" is 18 characters. At 60 pixels the shown text must be shorter and
        // end in the ellipsis character U+2026.
        header->resizeSection(0, 60);
        const QString cut = header->DisplayedText(0);
        QVERIFY2(cut.endsWith(QChar(0x2026)) && cut.size() < 18, qPrintable(cut));

        // The separator at the second column's edge is drawn dark grey.
        const QImage shot = header->grab().toImage();
        // The second section's left edge in viewport coordinates. The separator pixel there is
        // dark grey, and the pixel 5 to the right of it is not.
        const int edge = header->sectionViewportPosition(1);
        QCOMPARE(shot.pixelColor(edge, header->height() / 2), QColor(90, 90, 90));
        QVERIFY(shot.pixelColor(edge + 5, header->height() / 2) != QColor(90, 90, 90));
    }

    void splitterBarCannotBeDragged() {
        CXSplitterWnd splitter(Qt::Vertical);
        splitter.addWidget(new QWidget);
        splitter.addWidget(new QWidget);
        splitter.resize(200, 300);
        splitter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splitter));
        // Gives 100 and 199 pixels, which leaves one pixel of the 300 for the bar.
        splitter.setSizes({100, 199});
        const QList<int> sizes = splitter.sizes();
        QSplitterHandle* bar = splitter.handle(1);
        // One pixel between the panes (the bar's grip area may be wider, but takes nothing).
        QCOMPARE(splitter.widget(1)->geometry().top() - splitter.widget(0)->geometry().bottom(), 2);
        QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
        // Pressing, moving 80 pixels and releasing on the bar must leave the sizes as they were,
        // with an arrow cursor over it.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(50, 0));
        QTest::mouseMove(bar, QPoint(50, 80));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(50, 80));
        QCOMPARE(splitter.sizes(), sizes);
    }

  private:
    // The texts of the menu bar's top-level entries, in the order they appear.
    QStringList MenuTitles() const {
        QStringList titles;
        for (QAction* menu : frame_->menuBar()->actions()) {
            titles.append(menu->text());
        }
        return titles;
    }

    // Asks to delete the group from the File menu and reads the buttons of the question, which
    // is then answered with Escape.
    QStringList QuestionButtons() {
        // Selects the first child of the tree's top-level item, the one group kConfig creates, so
        // that Delete asks about a group.
        frame_->NavigationSheet()->setCurrentIndex(0);
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QStringList buttons;
        // The question runs modally inside trigger(), so this timer reads it from within that
        // loop. The texts are sorted so their order does not depend on the button layout. If no
        // message box is up after 300 ms, the list stays empty and the caller's comparison fails.
        QTimer::singleShot(300, [&buttons] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                for (QAbstractButton* button : box->buttons()) {
                    buttons.append(button->text());
                }
                buttons.sort();
                QTest::keyClick(box, Qt::Key_Escape);
            }
        });
        frame_->Action(command::Delete)->trigger();
        return buttons;
    }

    // The program wears the two colours: selections in the effect colour, windows in a light
    // tint of the background's hue.
    void ExpectThemeOf(const QColor& background, const QColor& effect) {
        // The theme must hold both colours as given, converted by FromQColor.
        QCOMPARE(frame_->Theme().Background(), FromQColor(background));
        QCOMPARE(frame_->Theme().Effect(), FromQColor(effect));
        const QPalette palette = QApplication::palette();
        QCOMPARE(palette.color(QPalette::Highlight), effect);
        QCOMPARE(frame_->FeedTree()->Tree()->palette().color(QPalette::Highlight), effect);
        const QColor window = palette.color(QPalette::Window);
        // The window colour is lighter than the background. Its hue is compared only above
        // saturation 20, where hue is meaningful, and may differ by at most 6. For example,
        // Flieder's (146, 139, 197) needs a window tint of nearly the same hue.
        QVERIFY(window.lightness() > background.lightness());
        if (background.hslSaturation() > 20) {
            QVERIFY2(std::abs(window.hslHue() - background.hslHue()) <= 6,
                     qPrintable(window.name() + " " + background.name()));
        }
    }

    // Two temporary directories: one holds the configuration and one holds the language files.
    // Both are replaced in init and dropped in cleanup.
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::TempDir> languages_;
    // Created fresh by init. cleanup resets the frame before the core.
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(SettingsTest)

#include "settings_test.moc"

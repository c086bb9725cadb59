// A live switch of the language through the settings page: the article list's headings, the
// names of the colour schemes and the page on show take the new language at once.
#include <QComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "core/app/app_core.h"
#include "core/lang/load_text.h"
#include "core/model/article_store.h"
#include "core/model/file_utils.h"
#include "core/update/maker_site.h"
#include "gui/article/browser_view.h"
#include "gui/frame/main_frame.h"
#include "gui/list/article_list.h"
#include "gui/list/article_list_model.h"
#include "gui/settings/general_page.h"
#include "gui/settings/settings_list.h"
#include "gui/settings/style_changer_page.h"
#include "gui/tree/feed_tree.h"
#include "gui/widgets/command_ids.h"
#include "gui/widgets/window_translation.h"
#include "support/control_lookup.h"
#include "support/gui_test_main.h"
#include "support/http_test_server.h"
#include "support/page_text.h"
#include "support/test_support.h"

using namespace kestrova;
using kestrova::test::Control;
using kestrova::test::PageText;

namespace {

// Checks that switching the language on the settings page relabels the main window at once. `init`
// builds a data folder with one group, one feed and one saved article, copies the shipped German
// and English language files into a second folder, points the maker's site at a local server and
// starts the core in German. Each test then clicks through the feed tree, the article list, the
// tab bar and the settings list as a user would, and compares headings, scheme names and browser
// page text before and after the switch. `cleanup` takes all of it down again, frame and core
// first.
constexpr const char* kConfig =
    "<Kestrova><GroupList><Group1><Name>Nachrichten</Name><Expanded>true</Expanded>"
    "<FeedList Link=\"http://127.0.0.1:9/a\" Desc=\"Technik\" LastCheck=\"\" Unread=\"1\" "
    "ID=\"1\"/></Group1></GroupList><Settings Schedule=\"false\"/></Kestrova>";

// Timeout in milliseconds for waits on the browser's page text, which take longer than the default
// QTRY timeout of five seconds.
constexpr int kPageWait = 15000;

// Collects the entries in index order so a test can look for a scheme name wherever it sits; an
// empty box gives an empty list.
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

}  // namespace

class LanguageSwitchTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // The maker's site is a local server that has no version file.
        server_ = std::make_unique<test::HttpTestServer>();
        // Held in `maker_`, so it stays set for the whole test and is reset in `cleanup` after the
        // core that reads it is gone.
        maker_ = std::make_unique<test::EnvVar>(kMakerUrlVariable, server_->Url(""));
        data_ = std::make_unique<test::TempDir>();
        languages_ = std::make_unique<test::TempDir>();
        test::WriteTextFile(data_->File("Kestrova.config"), kConfig);
        CRSSFeed article;
        article.Title = "A0";
        article.Date = "01 DEC 2026 10:00:00";
        article.Description = "Text of A0";
        article.Link = "http://127.0.0.1:9/A0";
        // Exactly one article, so the list shows one row once the feed is clicked, and its
        // description is later looked for on the shown page.
        SaveArticles(data_->File("NachrichtenTechnik.config"), ArticleFileMode::Display, {article});
        // The language files as shipped.
        for (const char* name : {"de-de.lng", "en-en.lng"}) {
            std::string content;
            // The folder macro is joined to the file name without a separator, so it must end with
            // one; a failed read stops `init` and with it the test.
            QVERIFY(ReadWholeFile(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + name, &content));
            test::WriteTextFile(languages_->File(name), content);
        }
        core_ = std::make_unique<CAppCore>();
        StartupOptions options;
        options.DataDirectory = data_->Path();
        options.LanguageFolder = languages_->Path();
        // German is the saved language, so every check before the switch expects the German texts.
        options.SavedLanguagePath = languages_->File("de-de.lng");
        options.OnlineTest = [] { return false; };
        QCOMPARE(core_->Start(options), StartupResult::Started);
        frame_ = std::make_unique<CMainFrame>(*core_);
        frame_->SetWindowShown(true);
        frame_->resize(1000, 700);
        frame_->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    }

    void cleanup() {
        frame_.reset();
        core_.reset();
        // The current language is cleared before the folder holding its file is deleted, so
        // nothing is left pointing at a removed file when the next `init` runs.
        SetCurrentLanguage(nullptr);
        languages_.reset();
        data_.reset();
        maker_.reset();
        server_.reset();
    }

    // Checks three things in German, switches to English and checks them again, then switches
    // back.
    void switchingToEnglishTranslatesHeadingsSchemesAndTheShownPage() {
        // In German: an article on show, the list's headings and the design page's schemes.
        QTreeWidget* tree = frame_->FeedTree()->Tree();
        const QList<QTreeWidgetItem*> technik =
            tree->findItems("Technik", Qt::MatchStartsWith | Qt::MatchRecursive);
        QVERIFY(!technik.isEmpty());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(technik.first()).center());
        CViewRight1* list = frame_->ArticleList();
        QTRY_COMPARE(list->Model()->rowCount(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->Model()->index(0, 0)).center());
        // The German label shows that the article page was built in the starting language before
        // anything is switched.
        QTRY_VERIFY_WITH_TIMEOUT(PageText(frame_->Browser()).contains("Artikel-Link:"), kPageWait);
        QCOMPARE(Headings(), (QStringList{"Titel", "Datum"}));
        // The combo box is looked up once and reused after the switch, so the switch has to
        // relabel this same widget's entries rather than build a new one.
        auto* schemes = Control<QComboBox>(frame_->DesignPage(), CDlgStyleChanger::kSchemeId);
        QVERIFY(schemes);
        QVERIFY(Items(schemes).contains("Luna Blau"));
        QVERIFY(Items(schemes).contains("Regnerischer Tag"));

        // The user goes to the settings, opens the general page and picks English.
        QTabBar* tabs = frame_->NavigationSheet()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTRY_COMPARE(frame_->NavigationSheet()->currentIndex(), 1);
        QTest::mouseClick(frame_->SettingsList()->Button(CDlgLeftList::kGeneralId), Qt::LeftButton);
        QTRY_VERIFY(frame_->GeneralPage()->isVisible());
        auto* languages = Control<QComboBox>(frame_->GeneralPage(), CDlgGeneral::kLanguageId);
        QVERIFY(languages);
        QCOMPARE(languages->currentText(), QString("Deutsch"));
        // There are two language files, so English is either the first or the last entry; Home or
        // End reaches it with one key press. For example, index 1 means End.
        const int english = languages->findText("English");
        QVERIFY(english >= 0);
        languages->setFocus();
        QTRY_VERIFY(languages->hasFocus());
        // A key press changes the selection the way a user does, so the change signal fires and
        // the switch happens without pressing any Apply button.
        QTest::keyClick(QApplication::focusWidget(), english == 0 ? Qt::Key_Home : Qt::Key_End);
        QCOMPARE(languages->currentText(), QString("English"));

        // At once, without a restart: the headings, the schemes and the page on show.
        QCOMPARE(Headings(), (QStringList{"Title", "Date"}));
        QVERIFY2(Items(schemes).contains("Luna Blue"), qPrintable(Items(schemes).join(", ")));
        QVERIFY(Items(schemes).contains("Rainy Day"));
        QVERIFY(!Items(schemes).contains("Regnerischer Tag"));
        // Still ten entries: the switch replaces the scheme names instead of adding translated
        // ones beside them.
        QCOMPARE(schemes->count(), 10);
        // Back on the first tab the browser is visible, and the page on show must have been built
        // again in English while still holding the article's text.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QTRY_VERIFY_WITH_TIMEOUT(PageText(frame_->Browser()).contains("Article link:"), kPageWait);
        QVERIFY(PageText(frame_->Browser()).contains("Text of A0"));
        QVERIFY(!PageText(frame_->Browser()).contains("Artikel-Link"));

        // And back: the German texts return the same way.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::mouseClick(frame_->SettingsList()->Button(CDlgLeftList::kGeneralId), Qt::LeftButton);
        QTRY_VERIFY(frame_->GeneralPage()->isVisible());
        languages->setFocus();
        QTRY_VERIFY(languages->hasFocus());
        // The keys are swapped so the selection goes back from English to German.
        QTest::keyClick(QApplication::focusWidget(), english == 0 ? Qt::Key_End : Qt::Key_Home);
        QCOMPARE(languages->currentText(), QString("Deutsch"));
        QCOMPARE(Headings(), (QStringList{"Titel", "Datum"}));
        QVERIFY(Items(schemes).contains("Luna Blau"));
    }

    // The local server has no version file, so the check fails and shows its failure page, first
    // in German and then in English after the switch.
    void theUpdateCheckPageOnShowTakesTheNewLanguage() {
        frame_->Action(command::CheckUpdates)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(PageText(frame_->Browser()).contains("Die Suche nach neuen"),
                                 kPageWait);
        ChooseLanguage("English");
        QTRY_VERIFY_WITH_TIMEOUT(
            PageText(frame_->Browser()).contains("The check for a new version failed"), kPageWait);
    }

  private:
    // Picks a language in the general page's list with the keyboard, as a user does.
    void ChooseLanguage(const QString& name) {
        QTabBar* tabs = frame_->NavigationSheet()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::mouseClick(frame_->SettingsList()->Button(CDlgLeftList::kGeneralId), Qt::LeftButton);
        QTRY_VERIFY(frame_->GeneralPage()->isVisible());
        auto* languages = Control<QComboBox>(frame_->GeneralPage(), CDlgGeneral::kLanguageId);
        QVERIFY(languages);
        const int index = languages->findText(name);
        QVERIFY(index >= 0);
        languages->setFocus();
        QTRY_VERIFY(languages->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), index == 0 ? Qt::Key_Home : Qt::Key_End);
        QCOMPARE(languages->currentText(), name);
        // Returning to the first tab puts the browser back on screen for the caller's wait on the
        // page text.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    }

    // Reads the display headings of the model's first two columns, the ones the tests compare in
    // each language.
    QStringList Headings() const {
        const ArticleListModel* model = frame_->ArticleList()->Model();
        return {model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
                model->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString()};
    }

    std::unique_ptr<test::HttpTestServer> server_;
    std::unique_ptr<test::EnvVar> maker_;
    std::unique_ptr<test::TempDir> data_;
    std::unique_ptr<test::TempDir> languages_;
    std::unique_ptr<CAppCore> core_;
    std::unique_ptr<CMainFrame> frame_;
};

KESTROVA_GUI_TEST_MAIN(LanguageSwitchTest)

#include "language_switch_test.moc"

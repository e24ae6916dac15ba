// The texts of a language: an id its table lacks is shown with the built-in Chinese text, a
// table without entries is no table, and Qt's own texts (message-box buttons, file-dialog labels)
// follow the language chosen.
#include "common/QtTranslations.h"
#include "common/widgets/FileDialogLocale.h"
#include "platform/SettingsStore.h"
#include "shell/Startup.h"
#include "shell/FrameCommands.h"
#include "shell/widgets/HosmeraApp.h"
#include "shell/widgets/MainFrame.h"
#include "tests/shell/ShellTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace shelltest;

namespace {

// The texts Qt shows on its own widgets in the language in force.
struct QtTexts
{
    QString yes;
    QString cancel;
    QString lookIn;
};

QtTexts CurrentQtTexts()
{
    QtTexts texts;
    QMessageBox box;
    texts.yes = box.addButton(QMessageBox::Yes)->text();
    texts.cancel = box.addButton(QMessageBox::Cancel)->text();
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"))) texts.lookIn = label->text();
    return texts;
}

class LanguageTexts : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(Folder()));
        SetLanguageFolders({Folder()});
        // Made after the fixture has pointed the settings at the test's own folder.
        m_settings = std::make_unique<CSettingsStore>(QStringLiteral("Veltaworks"), QStringLiteral("Corvane/Hosmera"));
        SetAppSettings(m_settings.get());
    }
    void TearDown() override
    {
        SetAppSettings(nullptr);
        m_settings.reset();
        InstallQtTranslations(QLocale::c());
        ShellFixture::TearDown();
    }
    QString Folder() const { return Path(QStringLiteral("Language")); }
    void WriteTable(const char* abbrev, const QByteArray& text)
    {
        ASSERT_TRUE(testsupport::WriteAll(Folder() + QStringLiteral("/Hosmera%1.strings").arg(QLatin1String(abbrev)), text));
    }
    void ShipTable(const char* abbrev)
    {
        const QString target = Folder() + QStringLiteral("/Hosmera%1.strings").arg(QLatin1String(abbrev));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(BuiltTablePath(QString::fromLatin1(abbrev)), target));
    }

    std::unique_ptr<CSettingsStore> m_settings;
};

} // namespace

TEST_F(LanguageTexts, AnIdTheTableLacksIsShownInChinese)
{
    const QString notLoadedZh = QString::fromUtf8("文件 %1 不存在,或加载失败!\n");
    // An English table that holds one text only.
    WriteTable("ENU", "# English\n650=Unable to switch the language!\\n\n");
    SetCurrentLanguage(2052);
    ASSERT_TRUE(LoadAppLanguageTable());

    ASSERT_EQ(SwitchInterfaceLanguage(1), LanguageSwitch::Switched);
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QStringLiteral("Unable to switch the language!\n"));
    EXPECT_EQ(LoadResString(IDS_FILE_NOT_LOADED, QStringLiteral("English in the code")), notLoadedZh);
    // The checks that read the table itself see the Chinese text as well.
    EXPECT_EQ(CurrentStringTable().Get(IDS_FILE_NOT_LOADED), notLoadedZh);
    // Only an id the program holds nowhere falls back to the text in the code.
    EXPECT_EQ(LoadResString(65500, QStringLiteral("English in the code")), QStringLiteral("English in the code"));

    // A Chinese file lays its own texts over the built-in ones.
    WriteTable("CHS", "650=Chinese file\n");
    ASSERT_EQ(SwitchInterfaceLanguage(0), LanguageSwitch::Switched);
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QStringLiteral("Chinese file"));
    EXPECT_EQ(LoadResString(IDS_FILE_NOT_LOADED), notLoadedZh);
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(LanguageTexts, ATableWithoutEntriesIsNoTable)
{
    const struct
    {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", QByteArray()},
        {"comments only", "# nothing but a comment\n\n"},
        {"no entry line", "not a table\n\x01\x02\xff\n=x\n"},
    };
    SetCurrentLanguage(2052);
    ASSERT_TRUE(LoadAppLanguageTable());
    for (const auto& c : cases) {
        WriteTable("ENU", c.text);
        QString path;
        EXPECT_EQ(SwitchInterfaceLanguage(1, &path), LanguageSwitch::Failed) << c.name;
        EXPECT_EQ(path, Folder() + QStringLiteral("/HosmeraENU.strings")) << c.name;
        EXPECT_EQ(CurrentLanguage(), 2052u) << c.name;
        EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QString::fromUtf8("无法完成语言切换!\n")) << c.name;
    }
    // The Chinese file without entries: the built-in texts serve.
    WriteTable("CHS", QByteArray());
    ShipTable("ENU");
    ASSERT_EQ(SwitchInterfaceLanguage(1), LanguageSwitch::Switched);
    ASSERT_EQ(SwitchInterfaceLanguage(0), LanguageSwitch::Switched);
    EXPECT_EQ(LoadResString(IDS_LANGUAGE_SWITCH_FAILED), QString::fromUtf8("无法完成语言切换!\n"));
}

TEST_F(LanguageTexts, QtTextsFollowTheLanguage)
{
    ShipTable("ENU");
    ShipTable("CHS");
    SetCurrentLanguage(2052);
    ASSERT_TRUE(LoadAppLanguageTable());
    InstallQtTranslations(QLocale::c());

    ASSERT_EQ(SwitchInterfaceLanguage(1), LanguageSwitch::Switched);
    const QtTexts english = CurrentQtTexts();
    EXPECT_EQ(english.yes, QStringLiteral("&Yes"));
    EXPECT_EQ(english.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(english.lookIn, QStringLiteral("Look in:"));

    ASSERT_EQ(SwitchInterfaceLanguage(0), LanguageSwitch::Switched);
    const QtTexts chinese = CurrentQtTexts();
    EXPECT_EQ(chinese.yes, QString::fromUtf8("是(&Y)"));
    EXPECT_EQ(chinese.cancel, QString::fromUtf8("取消"));
    EXPECT_EQ(chinese.lookIn, QString::fromUtf8("查找范围："));

    // A language whose table is missing changes Qt's texts no more than the program's.
    EXPECT_EQ(SwitchInterfaceLanguage(2), LanguageSwitch::Failed);
    EXPECT_EQ(CurrentQtTexts().yes, chinese.yes);

    ASSERT_EQ(SwitchInterfaceLanguage(1), LanguageSwitch::Switched);
    EXPECT_EQ(CurrentQtTexts().yes, QStringLiteral("&Yes"));
    EXPECT_EQ(CurrentQtTexts().lookIn, QStringLiteral("Look in:"));
}

TEST_F(LanguageTexts, TheFileDialogWritesSizesDatesAndFoldersInTheLanguage)
{
    ShipTable("ENU");
    ShipTable("CHS");
    SetCurrentLanguage(2052);
    ASSERT_TRUE(LoadAppLanguageTable());
    FollowInterfaceLocaleInFileDialogs();
    const QString folder = Path(QStringLiteral("files"));
    ASSERT_TRUE(testsupport::WriteAll(folder + QStringLiteral("/a.pat"), QByteArray(539, 'x')));
    const QDateTime written = QFileInfo(folder + QStringLiteral("/a.pat")).lastModified();
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("sub")));

    // The file's row as the dialog's detail view shows it: size, date, the size column's title,
    // and the kind of the folder beside it.
    auto shown = [&] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setDirectory(folder);
        dialog.show();
        QStringList row;
        auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view) return row;
        const QAbstractItemModel* model = view->model();
        QModelIndex name, sub;
        const bool listed = QTest::qWaitFor([&] {
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                const QModelIndex entry = model->index(r, 0, view->rootIndex());
                if (entry.data().toString() == QStringLiteral("a.pat")) name = entry;
                if (entry.data().toString() == QStringLiteral("sub")) sub = entry;
            }
            return name.isValid() && sub.isValid();
        });
        if (!listed) return row;
        row << name.siblingAtColumn(1).data().toString() << name.siblingAtColumn(3).data().toString()
            << model->headerData(1, Qt::Horizontal).toString() << sub.siblingAtColumn(2).data().toString();
        return row;
    };
    const struct
    {
        int index;
        QLocale locale;
        QString bytes;
        QString size;
        QString folderKind;
    } cases[] = {
        {1, QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("539 bytes"), QStringLiteral("Size"), QStringLiteral("Folder")},
        {0, QLocale(QLocale::Chinese, QLocale::China), QString::fromUtf8("539 字节"), QString::fromUtf8("体积"), QString::fromUtf8("文件夹")},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SwitchInterfaceLanguage(c.index), LanguageSwitch::Switched);
        EXPECT_EQ(shown(), (QStringList{c.bytes, c.locale.toString(written, QLocale::ShortFormat), c.size, c.folderKind}))
            << c.locale.name().toStdString();
    }
}

TEST_F(LanguageTexts, TheEditorStartsWithQtTextsOfItsLanguageAndItsMenuSwitchesThem)
{
    InstallShipped();
    ShipTable("ENU");
    const QString pattern = Write(QStringLiteral("seven.PAT"), PatFileFor(QStringLiteral("Corvane7F")));
    const struct
    {
        int stored;
        QString yes;         // at start
        UINT other;          // the language item chosen then
        QString yesAfter;
    } cases[] = {
        {2052, QString::fromUtf8("是(&Y)"), ID_LANGUAGE_FIRST + 1, QStringLiteral("&Yes")},
        {1033, QStringLiteral("&Yes"), ID_LANGUAGE_FIRST, QString::fromUtf8("是(&Y)")},
    };
    for (const auto& c : cases) {
        InstallQtTranslations(QLocale::c());
        m_settings->SetValue(QStringLiteral("Settings"), QStringLiteral("Language"), c.stored);
        m_settings->Sync();
        CHosmeraApp app(&m_boxes);
        app.SetMachineDialogRunner([](CMachineDlg&) { return IDCANCEL; });
        ASSERT_TRUE(app.InitInstance({pattern})) << c.stored;
        EXPECT_EQ(CurrentLanguage(), LCID(c.stored));
        EXPECT_EQ(CurrentQtTexts().yes, c.yes) << c.stored;
        app.MainFrame()->RunCommand(c.other);
        EXPECT_EQ(CurrentQtTexts().yes, c.yesAfter) << c.stored;
        app.ExitInstance();
        SetAppSettings(m_settings.get());
    }
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST(QtTranslations, EveryInterfaceLanguageWithQtTextsLoadsThem)
{
    // Debian's Qt translations cover these interface languages; Portuguese of Portugal and
    // Khmer have none, and Qt's English texts serve.
    const struct
    {
        LCID lcid;
        bool translated;
    } cases[] = {{2052, true}, {1033, true}, {1055, true}, {1049, true}, {1025, true}, {1034, true},
                 {1065, true}, {1036, true}, {1042, true}, {1040, true}, {2070, false}, {1107, false},
                 {1041, true}, {9999, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(InstallQtTranslations(LanguageLocale(c.lcid)), c.translated) << c.lcid;
        if (!c.translated) {
            QMessageBox box;
            EXPECT_EQ(box.addButton(QMessageBox::Yes)->text(), QStringLiteral("&Yes")) << c.lcid;
        }
    }
    InstallQtTranslations(QLocale::c());
}

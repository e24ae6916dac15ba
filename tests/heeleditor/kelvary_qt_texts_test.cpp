// Kelvary's interface is Chinese, and so are Qt's own texts in it (message-box buttons).
#include "common/CanvasSharedMemory.h"
#include "common/QtTranslations.h"
#include "common/StringTable.h"
#include "heeleditor/widgets/KelvaryApp.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Starts the editor with a temporary configuration directory and a mapping prefix built from the
// process id, then reads the captions of two standard message-box buttons. Translations are asked
// for in the C locale beforehand, so the Chinese captions depend on what InitInstance sets up.
TEST(KelvaryQtTexts, TheStartedEditorShowsQtsButtonsInChinese)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(qEnvironmentVariableIsSet(kCanvasMappingPrefixEnv));
    qputenv("HOS_CONFIG_DIR", QFile::encodeName(dir.path()));
    qputenv(kCanvasMappingPrefixEnv, QByteArray("kelvaryqt") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
    InstallQtTranslations(QLocale::c());
    {
        kelvary::CMyKelvaryApp app;
        ASSERT_TRUE(app.InitInstance(false));
        QMessageBox box;
        EXPECT_EQ(box.addButton(QMessageBox::Yes)->text(), QString::fromUtf8("是(&Y)"));
        EXPECT_EQ(box.addButton(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
        app.ExitInstance();
    }
    // Translations, string table and environment belong to the whole process and outlive app, so
    // they are put back for later tests.
    InstallQtTranslations(QLocale::c());
    CurrentStringTable().Clear();
    qunsetenv(kCanvasMappingPrefixEnv);
    qunsetenv("HOS_CONFIG_DIR");
}

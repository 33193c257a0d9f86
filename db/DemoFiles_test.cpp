#include "appserver/server_files.h"
#include "db/DemoData.h"
#include "platform/rtl/IniFile.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DemoFiles, TheProseCustomersHeaderPictureIsWhereItsSettingsNameIt)
{
    QTemporaryDir root;
    db::WriteDemoFiles(root.path());
    const rtl::TIniFile settings(root.filePath(QStringLiteral("VNmFespo.ini")));
    const QString picture =
        settings.ReadString(QStringLiteral("Tarvo_6"), QStringLiteral("Logo_Encabezado"), {});
    ASSERT_FALSE(picture.isEmpty());
    // The server's own check of a picture a run asks for, and a picture a reader can draw.
    const QString path = appserver::TFileRoot(root.path()).ExistingImage(picture);
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(600, 90));
    EXPECT_EQ(settings.ReadString(QStringLiteral("Tarvo_6"), QStringLiteral("Prot_Indemnizacion"), {}),
              QStringLiteral("10"));
    // Only the prose customer gets a section.
    EXPECT_FALSE(settings.SectionExists(QStringLiteral("Tarvo_1")));

    // What a clerk set since stays.
    rtl::TIniFile edited(root.filePath(QStringLiteral("VNmFespo.ini")));
    edited.WriteString(QStringLiteral("Tarvo_6"), QStringLiteral("Sub_Titulo"), QStringLiteral("Gerencia"));
    edited.UpdateFile();
    db::WriteDemoFiles(root.path());
    EXPECT_EQ(rtl::TIniFile(root.filePath(QStringLiteral("VNmFespo.ini")))
                  .ReadString(QStringLiteral("Tarvo_6"), QStringLiteral("Sub_Titulo"), {}),
              QStringLiteral("Gerencia"));
}

} // namespace

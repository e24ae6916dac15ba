#include "common/widgets/PngResource.h"

#include <QFile>
#include <QString>

// The resource file sits in a static library: nothing references its registration object, so the
// linker would drop it without this explicit call.
static void InitPngResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(hosmera_png);
        return true;
    }();
    (void)done;
}

BOOL LoadPngFromResource(QImage& image, UINT resourceId)
{
    InitPngResources();
    image = QImage();
    const QString path = QStringLiteral(":/png/%1.png").arg(resourceId);
    if (!QFile::exists(path)) return FALSE;
    QImage loaded;
    if (!loaded.load(path, "PNG")) return FALSE;
    image = loaded;
    return TRUE;
}

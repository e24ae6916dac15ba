// A stand-in for the heel editor in the hand-over tests. What it does is chosen by the
// environment variable HOS_FAKE_KELVARY_MODE:
//   apply    reads both blocks, adds 1 to the first cell of every row (9 becomes 0: the result
//            stays a heel layer), writes them back, exits 0
//   grow     writes back a picture two rows higher than it read (the cell block cannot take it)
//   shrink   writes back a picture one row lower, every cell 3
//   large    grows the cell block to 512 x 65,535 cells of 1 and writes that size, as another
//            process could
//   noise    writes back the size it read and every cell 0xFF
//   close    exits 0 without writing (the designer closed the editor)
//   hostile  writes a size of 65,536 x 65,536 (whose 32-bit product is 0) and exits 0
//   negative writes a size of -4 x 10 and exits 0
//   fail     exits with code 3
//   crash    writes the size, then ends through abort()
//   wait     as apply, once the file HOS_FAKE_KELVARY_GO names exists (at most 30 s later)
// It reads the blocks whose names its command line gives, as Kelvary does (exit 9 without them),
// and writes its arguments, one a line, into the file HOS_FAKE_KELVARY_RECORD names.
#include "common/CanvasSharedMemory.h"
#include "platform/NamedMapping.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const QByteArray record = qgetenv("HOS_FAKE_KELVARY_RECORD"); !record.isEmpty()) {
        QFile file(QFile::decodeName(record));
        if (file.open(QIODevice::WriteOnly)) file.write(arguments.join(u'\n').toUtf8());
    }
    const CanvasBlockNames names = CanvasBlockNamesFromArguments(arguments);
    if (names.IsEmpty()) return 9;
    SetCanvasBlockNames(names);

    QByteArray mode = qgetenv("HOS_FAKE_KELVARY_MODE");
    if (mode == "wait") {
        const QString go = QFile::decodeName(qgetenv("HOS_FAKE_KELVARY_GO"));
        for (int i = 0; i < 3000 && !QFileInfo::exists(go); ++i) QThread::msleep(10);
        mode = "apply";
    }
    CanvasSizeBlock size;
    if (!ReadCanvasSizeFromSharedMemory(&size) || size.width <= 0 || size.height <= 0 || size.width > 512
        || size.height > 65535)
        return 10;
    const qint64 count = qint64(size.width) * size.height;
    std::vector<BYTE> cells(std::size_t(count), 0);
    if (!ReadCanvasDibFromSharedMemory(count, cells.data())) return 11;

    if (mode == "apply") {
        for (int y = 0; y < size.height; ++y) {
            BYTE& first = cells[std::size_t(y) * std::size_t(size.width)];
            first = BYTE((first + 1) % kHeelLayerColourCount);
        }
        if (!WriteCanvasDibToSharedMemory(cells.data(), count) || !WriteCanvasSizeToSharedMemory(&size)) return 12;
    } else if (mode == "grow" || mode == "shrink") {
        const CanvasSizeBlock other{size.width, size.height + (mode == "grow" ? 2 : -1)};
        const std::vector<BYTE> picture(std::size_t(other.width) * std::size_t(other.height), 3);
        WriteCanvasDibToSharedMemory(picture.data(), qint64(picture.size()));
        if (!WriteCanvasSizeToSharedMemory(&other)) return 12;
    } else if (mode == "large") {
        const CanvasSizeBlock large{512, 65535};
        const qint64 bytes = qint64(large.width) * large.height;
        const int fd = ::shm_open(CNamedMapping::SystemName(names.cells).toLatin1().constData(), O_RDWR, 0);
        if (fd < 0 || ::ftruncate(fd, off_t(bytes)) != 0) return 12;
        ::close(fd);
        const std::vector<BYTE> picture(std::size_t(bytes), 1);
        if (!WriteCanvasDibToSharedMemory(picture.data(), bytes) || !WriteCanvasSizeToSharedMemory(&large)) return 12;
    } else if (mode == "noise") {
        std::fill(cells.begin(), cells.end(), BYTE(0xFF));
        if (!WriteCanvasDibToSharedMemory(cells.data(), count) || !WriteCanvasSizeToSharedMemory(&size)) return 12;
    } else if (mode == "hostile" || mode == "negative") {
        const CanvasSizeBlock bad = mode == "hostile" ? CanvasSizeBlock{65536, 65536} : CanvasSizeBlock{-4, 10};
        if (!WriteCanvasSizeToSharedMemory(&bad)) return 12;
    } else if (mode == "fail") {
        return 3;
    } else if (mode == "crash") {
        const CanvasSizeBlock half{size.width, 1};
        WriteCanvasSizeToSharedMemory(&half);
        std::abort();
    }
    return 0;
}

// Reading and writing the compact pattern formats (DAP, DAQ, HLY, HMY) of a 512 × 4,000 pattern,
// each beside its floor measured in the same run, the record-by-record reference coder and a
// plain copy of the file's bytes. At the end each time is shown as a multiple of its floor.
//
// The floors are the part of the work no reader or writer can avoid:
// - read floor: the file's bytes unscrambled (DAP and DAQ: XORed with the key into a buffer;
//   HLY and HMY have no scrambling, so nothing), plus writing every cell record (14 bytes) and
//   course record (17 bytes) of the pattern into freshly allocated memory, as a reader must;
// - write floor: reading every cell and course record once, plus writing every byte of the file
//   image into a freshly allocated buffer of its size (no encoding, no scrambling, no sums);
// - copy: the file's bytes copied into a buffer that is kept between iterations.
#include "patterndata/DapDoc.h"
#include "patterndata/FileTypes.h"
#include "patterndata/HlyDoc.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWidth = 512;
constexpr DWORD kHeight = 4000;
constexpr std::size_t kCells = std::size_t{kWidth} * kHeight;

// A pattern with mixed values in the ranges the editor uses, seeded.
std::unique_ptr<CBASEDATA> MakePattern(DWORD groups)
{
    auto data = std::make_unique<CBASEDATA>();
    data->Create(PatternSizeRecord{kWidth, kHeight, groups, 35, 8, 8, 20});
    for (DWORD k = 0; k < ColumnMapEntryCount(groups); ++k)
        data->m_pColumnMap[k] = static_cast<WORD>(k);
    data->m_pLoopTable[0] = MainLoopEntry{1, static_cast<WORD>(kHeight), static_cast<WORD>(kHeight)};
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < kCells; ++i) {
        BYTE* c = data->m_pCells[i].value;
        const unsigned v = rng();
        c[kCellColour] = (v & 31) > 15 ? kNoColour : static_cast<BYTE>(v % 15);
        c[kCellRingle] = static_cast<BYTE>((v >> 5) & 7);
        c[kCellRubber] = static_cast<BYTE>((v >> 8) & 3);
        for (int b = 0; b < 5; ++b)
            c[kCell1C + b] = static_cast<BYTE>((v >> (10 + b)) & 1);
        c[kCell1F] = static_cast<BYTE>((v >> 15) & 1);
        c[kCellHeelPattern] = static_cast<BYTE>((v >> 16) & 1);
        c[kCellSinker] = static_cast<BYTE>((v >> 17) & 1);
    }
    for (DWORD r = 0; r < kHeight; ++r) {
        BYTE* row = data->m_pRows[r].value;
        const unsigned v = rng();
        for (int k = 0; k < 17; ++k)
            row[k] = static_cast<BYTE>((v >> k) & 1);
        row[kRowSpeed] = static_cast<BYTE>(v & 3);
        row[kRowFeed2] = static_cast<BYTE>((v >> 2) & 3);
    }
    return data;
}

void FixedKey(std::span<BYTE> key)
{
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<BYTE>(i * 97 + 13);
}

// One format: its handler, the reference handler and the image they write.
struct Format
{
    const char* name;
    int fileType;
    bool scrambled;
    std::unique_ptr<CBaseDocX> handler;
    std::unique_ptr<CBaseDocX> reference;
    std::unique_ptr<CBASEDATA> pattern;
    QByteArray image;
};

template <typename Handler>
std::unique_ptr<CBaseDocX> MakeHandler(bool reference)
{
    auto h = std::make_unique<Handler>();
    if constexpr (std::is_base_of_v<fileimage::KeySource, Handler>)
        h->SetKeyGenerator(FixedKey);
    h->SetReferenceCoding(reference);
    return h;
}

template <typename Handler>
Format MakeFormat(const char* name, int fileType, bool scrambled, DWORD groups)
{
    Format f{name, fileType, scrambled, MakeHandler<Handler>(false), MakeHandler<Handler>(true), MakePattern(groups), {}};
    f.reference->Write(f.image, f.pattern.get(), fileType, -1, nullptr);
    return f;
}

std::vector<Format>& Formats()
{
    static std::vector<Format> formats = [] {
        std::vector<Format> v;
        v.push_back(MakeFormat<CDAPDocX>("DAP", kFileTypeDAP, true, 6));
        v.push_back(MakeFormat<CDAQDocX>("DAQ", kFileTypeDAQ, true, 6));
        v.push_back(MakeFormat<CHLYDocX>("HLY", kFileTypeHLY, false, 6));
        v.push_back(MakeFormat<CZORVAN7FDocX>("HMY", kFileTypeHMY, false, 7));
        return v;
    }();
    return formats;
}

std::span<const BYTE> Bytes(const QByteArray& a)
{
    return {reinterpret_cast<const BYTE*>(a.constData()), static_cast<std::size_t>(a.size())};
}

void Copy(benchmark::State& state, const Format& f)
{
    std::vector<BYTE> copy(static_cast<std::size_t>(f.image.size()));
    for (auto _ : state) {
        std::memcpy(copy.data(), f.image.constData(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

// XORs the body of a DAP or DAQ image with its key, a key length of bytes at a time (the loop
// over a whole key is vectorised).
void XorBody(std::span<BYTE> image)
{
    BYTE key[dapfile::kKeySize];
    std::memcpy(key, image.data() + dapfile::kKeyOffset, sizeof(key));
    for (std::size_t at = dapfile::kHeaderSize; at < image.size(); at += sizeof(key)) {
        BYTE* p = image.data() + at;
        const std::size_t n = std::min(sizeof(key), image.size() - at);
        if (n == sizeof(key)) {
            for (std::size_t j = 0; j < sizeof(key); ++j)
                p[j] ^= key[j];
        } else {
            for (std::size_t j = 0; j < n; ++j)
                p[j] ^= key[j];
        }
    }
}

void ReadFloor(benchmark::State& state, const Format& f)
{
    const std::span<const BYTE> file = Bytes(f.image);
    std::vector<BYTE> plain(file.size());
    for (auto _ : state) {
        BYTE fill = 0;
        if (f.scrambled) {
            std::memcpy(plain.data(), file.data(), file.size());
            XorBody(plain);
            fill = plain.back();
        }
        std::unique_ptr<PatternCell[]> cells(new PatternCell[kCells]);
        std::unique_ptr<PatternRow[]> rows(new PatternRow[kHeight]);
        std::memset(cells.get(), fill, kCells * sizeof(PatternCell));
        std::memset(rows.get(), fill, kHeight * sizeof(PatternRow));
        benchmark::DoNotOptimize(cells.get());
        benchmark::DoNotOptimize(rows.get());
        benchmark::ClobberMemory();
    }
}

void Read(benchmark::State& state, const Format& f, bool reference)
{
    const std::span<const BYTE> file = Bytes(f.image);
    CBaseDocX& handler = reference ? *f.reference : *f.handler;
    for (auto _ : state) {
        std::unique_ptr<CBASEDATA> data = handler.Read(file, f.fileType, -1);
        benchmark::DoNotOptimize(data.get());
    }
}

// Sums the bytes of a record array 32 at a time in four independent sums, so that reading the
// records, not the additions, sets its pace.
std::uint64_t SumWords(const void* p, std::size_t bytes)
{
    const auto* b = static_cast<const BYTE*>(p);
    std::uint64_t sum[4] = {};
    std::size_t i = 0;
    for (; i + 32 <= bytes; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, b + i + 8 * k, 8);
            sum[k] += w;
        }
    for (; i < bytes; ++i)
        sum[0] += b[i];
    return sum[0] + sum[1] + sum[2] + sum[3];
}

void WriteFloor(benchmark::State& state, const Format& f)
{
    const std::size_t size = static_cast<std::size_t>(f.image.size());
    QByteArray out;
    for (auto _ : state) {
        const std::uint64_t sum = SumWords(f.pattern->m_pCells.get(), kCells * sizeof(PatternCell))
                                  + SumWords(f.pattern->m_pRows.get(), kHeight * sizeof(PatternRow));
        QByteArray image(static_cast<qsizetype>(size), Qt::Uninitialized);
        std::memset(image.data(), static_cast<int>(sum & 0xFF), size);
        out = std::move(image);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void Write(benchmark::State& state, const Format& f, bool reference)
{
    CBaseDocX& handler = reference ? *f.reference : *f.handler;
    QByteArray out;
    for (auto _ : state) {
        handler.Write(out, f.pattern.get(), f.fileType, -1, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}

void RegisterAll()
{
    for (const Format& f : Formats()) {
        const std::string n = f.name;
        const auto reg = [&](const std::string& what, auto fn) {
            benchmark::RegisterBenchmark((n + "/" + what).c_str(), fn)->Unit(benchmark::kMillisecond);
        };
        reg("Copy", [&f](benchmark::State& s) { Copy(s, f); });
        reg("ReadFloor", [&f](benchmark::State& s) { ReadFloor(s, f); });
        reg("Read", [&f](benchmark::State& s) { Read(s, f, false); });
        reg("ReadReference", [&f](benchmark::State& s) { Read(s, f, true); });
        reg("WriteFloor", [&f](benchmark::State& s) { WriteFloor(s, f); });
        reg("Write", [&f](benchmark::State& s) { Write(s, f, false); });
        reg("WriteReference", [&f](benchmark::State& s) { Write(s, f, true); });
    }
}

// The console output, then each read and write as a multiple of its floor (medians when the
// benchmarks are repeated).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_single[name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto time = [&](const std::string& name) {
            const auto m = m_medians.find(name);
            if (m != m_medians.end())
                return m->second;
            const auto s = m_single.find(name);
            return s != m_single.end() ? s->second : 0.0;
        };
        for (const Format& f : Formats()) {
            const std::string n = f.name;
            std::printf("%s image of %u x %u: %lld bytes\n", f.name, kWidth, kHeight,
                        static_cast<long long>(f.image.size()));
            for (const char* kind : {"Read", "Write"}) {
                const double floor = time(n + "/" + kind + "Floor");
                if (floor <= 0)
                    continue;
                for (const char* what : {"", "Reference"}) {
                    const double t = time(n + "/" + kind + what);
                    if (t > 0)
                        std::printf("  %s/%s%s / %sFloor = %.2f\n", f.name, kind, what, kind, t / floor);
                }
                const double copy = time(n + "/Copy");
                if (copy > 0)
                    std::printf("  %s/%sFloor / Copy = %.2f\n", f.name, kind, floor / copy);
            }
        }
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_single;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RegisterAll();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

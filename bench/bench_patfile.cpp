// Reading and writing a PAT file of a 512 × 4,000 pattern, beside the floors of each: the read
// can do no less than unscramble the image and write the cell and row records it produces, the
// write no less than read those records and write the image. A baseline that only copies and
// XORs as many bytes as the file has stands beside them. At the end each time is shown as a
// multiple of its floor and of the baseline. The handler's plain path (a whole unscrambled
// copy, then cell by cell) runs beside the fast one.
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr DWORD kWidth = 512;
constexpr DWORD kHeight = 4000;
constexpr int kMachineType = 0;

std::unique_ptr<CBASEDATA> MakePattern()
{
    auto data = std::make_unique<CBASEDATA>();
    PatternSizeRecord sizes{kWidth, kHeight, 6, 0, 8, 8, 20};
    data->Create(sizes);
    for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight; ++i)
        for (int k = 0; k < 14; ++k)
            data->m_pCells[i].value[k] = static_cast<BYTE>((i * 31 + static_cast<std::size_t>(k) * 7) >> 3);
    for (DWORD r = 0; r < kHeight; ++r)
        std::memset(data->m_pRows[r].value, static_cast<int>(r & 3), sizeof(PatternRow));
    return data;
}

void FixKey(CPATDocX& pat)
{
    pat.SetKeyGenerator([](std::span<BYTE> key) {
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<BYTE>(i * 97 + 13);
    });
}

CPATDocX& Handler()
{
    static CPATDocX pat;
    static const bool keyed = [] {
        FixKey(pat);
        return true;
    }();
    (void)keyed;
    return pat;
}

// The handler on its plain path: the whole image unscrambled into a copy, then cell by cell.
CPATDocX& PlainHandler()
{
    static CPATDocX pat;
    static const bool keyed = [] {
        FixKey(pat);
        pat.m_bPlainCodec = true;
        return true;
    }();
    (void)keyed;
    return pat;
}

const QByteArray& Image()
{
    static const QByteArray image = [] {
        QByteArray out;
        Handler().Write(out, MakePattern().get(), kFileTypePAT, kMachineType, nullptr);
        return out;
    }();
    return image;
}

void BM_CopyAndXor(benchmark::State& state)
{
    const QByteArray& image = Image();
    const std::size_t n = static_cast<std::size_t>(image.size());
    BYTE key[kPatKeyBytes];
    std::memcpy(key, image.constData() + kPatKeyOffset, sizeof(key));
    std::vector<BYTE> copy;
    for (auto _ : state) {
        copy.assign(reinterpret_cast<const BYTE*>(image.constData()), reinterpret_cast<const BYTE*>(image.constData()) + n);
        fileimage::XorWithKey(copy, key);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

// Writes every byte of count records of the real record type with plain 8-byte stores.
template <typename Record>
void FillRecords(Record* records, std::size_t count, std::uint64_t seed)
{
    BYTE* bytes = reinterpret_cast<BYTE*>(records);
    const std::size_t total = count * sizeof(Record);
    std::size_t i = 0;
    for (; i + 8 <= total; i += 8) {
        const std::uint64_t value = seed + i;
        std::memcpy(bytes + i, &value, 8);
    }
    for (; i < total; ++i)
        bytes[i] = static_cast<BYTE>(seed + i);
}

// XOR of every 8-byte word of count records.
template <typename Record>
std::uint64_t FoldRecords(const Record* records, std::size_t count)
{
    const BYTE* bytes = reinterpret_cast<const BYTE*>(records);
    const std::size_t total = count * sizeof(Record);
    // Four independent folds, so that reading the records, not the chain of XORs, sets the pace.
    std::uint64_t fold[4] = {};
    std::size_t i = 0;
    for (; i + 32 <= total; i += 32)
        for (int k = 0; k < 4; ++k) {
            std::uint64_t value;
            std::memcpy(&value, bytes + i + 8 * k, 8);
            fold[k] ^= value;
        }
    for (; i < total; ++i)
        fold[0] ^= bytes[i];
    return fold[0] ^ fold[1] ^ fold[2] ^ fold[3];
}

// The read's floor: the image copied and unscrambled, and the cell and row records a read
// produces written into fresh arrays of the real record types, as the reader allocates them.
void BM_ReadFloor(benchmark::State& state)
{
    const QByteArray& image = Image();
    const std::size_t n = static_cast<std::size_t>(image.size());
    const std::size_t cells = std::size_t{kWidth} * kHeight;
    BYTE key[kPatKeyBytes];
    std::memcpy(key, image.constData() + kPatKeyOffset, sizeof(key));
    std::vector<BYTE> copy;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        copy.assign(reinterpret_cast<const BYTE*>(image.constData()), reinterpret_cast<const BYTE*>(image.constData()) + n);
        fileimage::XorWithKey(copy, key);
        std::unique_ptr<PatternRow[]> rows(new PatternRow[kHeight]);
        std::unique_ptr<PatternCell[]> cellRecords(new PatternCell[cells]);
        FillRecords(rows.get(), kHeight, seed ^ copy[kPatHeaderBytes]);
        FillRecords(cellRecords.get(), cells, seed ^ copy[n - 1]);
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(rows.get());
        benchmark::DoNotOptimize(cellRecords.get());
        benchmark::ClobberMemory();
        ++seed;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

// The write's floor: every byte of the cell and row records read, and an image of the file's
// length written.
void BM_WriteFloor(benchmark::State& state)
{
    const std::unique_ptr<CBASEDATA> data = MakePattern();
    const std::size_t n = static_cast<std::size_t>(Image().size());
    const std::size_t cells = std::size_t{kWidth} * kHeight;
    std::vector<BYTE> out(n);
    for (auto _ : state) {
        const std::uint64_t fold = FoldRecords(data->m_pRows.get(), kHeight) ^ FoldRecords(data->m_pCells.get(), cells);
        FillRecords(out.data(), n, fold);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
}

void PatRead(benchmark::State& state, CPATDocX& handler)
{
    const QByteArray& image = Image();
    const std::span<const BYTE> file(reinterpret_cast<const BYTE*>(image.constData()), static_cast<std::size_t>(image.size()));
    for (auto _ : state) {
        std::unique_ptr<CBASEDATA> data = handler.Read(file, kFileTypePAT, kMachineType);
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.size());
}

void PatWrite(benchmark::State& state, CPATDocX& handler)
{
    const std::unique_ptr<CBASEDATA> data = MakePattern();
    QByteArray out;
    for (auto _ : state) {
        handler.Write(out, data.get(), kFileTypePAT, kMachineType, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * out.size());
}

void BM_PatRead(benchmark::State& state) { PatRead(state, Handler()); }
void BM_PatWrite(benchmark::State& state) { PatWrite(state, Handler()); }
void BM_PatReadPlain(benchmark::State& state) { PatRead(state, PlainHandler()); }
void BM_PatWritePlain(benchmark::State& state) { PatWrite(state, PlainHandler()); }

BENCHMARK(BM_CopyAndXor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatWritePlain)->Unit(benchmark::kMillisecond);

// The console output, then each benchmark's time as a multiple of its floor and of the baseline.
// With repetitions the medians are compared.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && m_times.find(run.run_name.str()) == m_times.end())
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("PAT image of %u x %u: %lld bytes\n", kWidth, kHeight, static_cast<long long>(Image().size()));
        Ratio("BM_PatRead", "BM_ReadFloor");
        Ratio("BM_PatWrite", "BM_WriteFloor");
        Ratio("BM_PatReadPlain", "BM_ReadFloor");
        Ratio("BM_PatWritePlain", "BM_WriteFloor");
        for (const char* name : {"BM_ReadFloor", "BM_WriteFloor", "BM_PatRead", "BM_PatWrite"})
            Ratio(name, "BM_CopyAndXor");
    }

private:
    void Ratio(const std::string& name, const std::string& floor) const
    {
        const auto a = m_times.find(name);
        const auto b = m_times.find(floor);
        if (a != m_times.end() && b != m_times.end() && b->second > 0)
            std::printf("%s / %s = %.2f\n", name.c_str(), floor.c_str(), a->second / b->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Image(); // built before timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

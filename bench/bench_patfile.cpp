// Reading and writing a PAT file of a 512 × 4,000 pattern, beside a baseline that only copies
// and XORs as many bytes as the file has. At the end the ratio of each to the baseline is shown.
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdio>
#include <cstring>
#include <map>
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

CPATDocX& Handler()
{
    static CPATDocX pat;
    static const bool keyed = [] {
        pat.SetKeyGenerator([](std::span<BYTE> key) {
            for (std::size_t i = 0; i < key.size(); ++i)
                key[i] = static_cast<BYTE>(i * 97 + 13);
        });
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

void BM_PatRead(benchmark::State& state)
{
    const QByteArray& image = Image();
    const std::span<const BYTE> file(reinterpret_cast<const BYTE*>(image.constData()), static_cast<std::size_t>(image.size()));
    for (auto _ : state) {
        std::unique_ptr<CBASEDATA> data = Handler().Read(file, kFileTypePAT, kMachineType);
        benchmark::DoNotOptimize(data.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.size());
}

void BM_PatWrite(benchmark::State& state)
{
    const std::unique_ptr<CBASEDATA> data = MakePattern();
    QByteArray out;
    for (auto _ : state) {
        Handler().Write(out, data.get(), kFileTypePAT, kMachineType, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * out.size());
}

BENCHMARK(BM_CopyAndXor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatWrite)->Unit(benchmark::kMillisecond);

// The console output, then each benchmark's time as a multiple of the baseline's.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto base = m_times.find("BM_CopyAndXor");
        if (base == m_times.end() || base->second <= 0)
            return;
        std::printf("PAT image of %u x %u: %lld bytes\n", kWidth, kHeight, static_cast<long long>(Image().size()));
        for (const auto& [name, time] : m_times)
            if (name != base->first)
                std::printf("%s / BM_CopyAndXor = %.2f\n", name.c_str(), time / base->second);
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

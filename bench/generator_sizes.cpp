// The protein-list generator at growing input sizes, as batch users run it: one process per run,
// single-file mode, pI and MW only (no helix model in the working directory, no -sp). Each size
// is the E. coli proteome of ncbi-18-organisms (4,242 records, 1.76 MB) copied 1, 10, 100 and,
// when asked for, 1000 times with renamed records; then the 20 proteomes of the shared data in
// one file (64,641 records) and the E. coli EMBL genome. Prints the median wall time, the time
// per record and the peak resident memory of the generator process for each input.
//
// Usage: generator_sizes [--runs N] [--with-1000x] [--generator PATH] [--scratch DIR]
//   --runs N         runs per input (default 5; 1000x runs min(N, 3) times)
//   --with-1000x     also the 1000x input (1.76 GB, about 2.3 GB of scratch space)
//   --generator PATH another MOXgenerator executable, to compare two builds
//   --scratch DIR    where the inputs are generated (default: the system's temporary folder)
//
// The inputs are generated from the shared data sets in a temporary folder that is removed at
// the end; without the shared data every input is skipped with a message.

#include "support/BenchData.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using spotrix::bench::readSharedData;

const QString EcoliProteins = QStringLiteral("proteomes/ncbi-18-organisms/ecoli_proteins.faa.gz");
const QString EcoliGenome =
    QStringLiteral("genomes/ecoli-k12-mg1655/DERIVED_NC_000913.3.seqret-converted.embl.gz");

struct Options {
    int runs = 5;
    bool with1000x = false;
    QString generator = QStringLiteral(MOXGENERATOR_EXE);
    QString scratch = QDir::tempPath();
};

struct Run {
    double seconds = 0;
    double peakMB = 0;
    int status = -1;
};

// The peak resident set that the kernel reports for a child starts at the resident set of the
// process that started it, so the generator is started by a launcher forked from this program
// at its start, while it is still small; the launcher runs one generator at a time on request
// and answers with its time and peak.
class Launcher {
public:
    void start()
    {
        int requests[2];
        int answers[2];
        if (pipe(requests) != 0 || pipe(answers) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(requests[1]);
            close(answers[0]);
            serve(requests[0], answers[1]);
            _exit(0);
        }
        close(requests[0]);
        close(answers[1]);
        requests_ = requests[1];
        answers_ = answers[0];
    }

    ~Launcher()
    {
        if (pid_ > 0) {
            close(requests_);
            close(answers_);
            waitpid(pid_, nullptr, 0);
        }
    }

    /// Runs program with args in workDir, standard streams on /dev/null.
    Run run(const QStringList& command, const QString& workDir)
    {
        QByteArray request = workDir.toLocal8Bit() + '\0';
        for (const QString& part : command)
            request += part.toLocal8Bit() + '\0';
        const auto size = quint32(request.size());
        Run r;
        if (pid_ <= 0 || !writeAll(requests_, &size, sizeof size) ||
            !writeAll(requests_, request.constData(), request.size()) ||
            !readAll(answers_, &r, sizeof r))
            r.status = -1;
        return r;
    }

private:
    static bool writeAll(int fd, const void* data, std::size_t n)
    {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            const ssize_t w = write(fd, p, n);
            if (w <= 0)
                return false;
            p += w;
            n -= std::size_t(w);
        }
        return true;
    }

    static bool readAll(int fd, void* data, std::size_t n)
    {
        char* p = static_cast<char*>(data);
        while (n > 0) {
            const ssize_t r = read(fd, p, n);
            if (r <= 0)
                return false;
            p += r;
            n -= std::size_t(r);
        }
        return true;
    }

    [[noreturn]] static void serve(int requests, int answers)
    {
        for (;;) {
            quint32 size = 0;
            if (!readAll(requests, &size, sizeof size))
                _exit(0);
            std::vector<char> request(size);
            if (!readAll(requests, request.data(), size))
                _exit(0);
            std::vector<char*> parts;
            for (std::size_t at = 0; at < size; at += std::strlen(request.data() + at) + 1)
                parts.push_back(request.data() + at);
            const char* dir = parts.front();
            std::vector<char*> argv(parts.begin() + 1, parts.end());
            argv.push_back(nullptr);

            Run r;
            const auto begin = std::chrono::steady_clock::now();
            const pid_t child = fork();
            if (child == 0) {
                const int null = open("/dev/null", O_RDWR);
                dup2(null, 0);
                dup2(null, 1);
                dup2(null, 2);
                if (chdir(dir) == 0)
                    execv(argv[0], argv.data());
                _exit(127);
            }
            int status = 0;
            rusage usage{};
            if (child > 0 && wait4(child, &status, 0, &usage) == child) {
                r.seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                r.peakMB = double(usage.ru_maxrss) / 1024.0;
                r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (!writeAll(answers, &r, sizeof r))
                _exit(0);
        }
    }

    pid_t pid_ = -1;
    int requests_ = -1;
    int answers_ = -1;
};

Launcher& launcher()
{
    static Launcher l;
    return l;
}

Run runGenerator(const QString& generator, const QString& in, const QString& out,
                 const QString& workDir)
{
    // the helix model is looked up in the working directory, which holds none
    return launcher().run({generator, in, out}, workDir);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The proteome copied `copies` times into path; each copy's headers carry a prefix of their own,
// so that no two records are alike. Returns the number of records written, -1 on a failure.
qint64 writeCopies(const QByteArray& proteome, int copies, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return -1;
    const qint64 perCopy = proteome.count('>');
    for (int c = 0; c < copies; ++c) {
        QByteArray copy = proteome;
        copy.replace('>', ">copy" + QByteArray::number(c) + '_');
        if (out.write(copy) != copy.size())
            return -1;
    }
    return out.flush() ? perCopy * copies : -1;
}

struct Input {
    QString label;
    QString path;
    qint64 records = 0;
    int runs = 0;
};

void report(const Input& input, const Options& options, const QString& workDir,
            std::optional<double>& previousPerRecord)
{
    const QString out = QDir(workDir).filePath(QStringLiteral("out.mox"));
    std::vector<double> seconds;
    std::vector<double> peaks;
    for (int i = 0; i < input.runs; ++i) {
        // the generator writes a single file only over one that exists
        QFile target(out);
        if (!target.open(QIODevice::WriteOnly)) {
            std::printf("%-28s cannot create %s\n", qPrintable(input.label), qPrintable(out));
            return;
        }
        target.close();
        const Run r = runGenerator(options.generator, input.path, out, workDir);
        if (r.status != 0) {
            std::printf("%-28s the generator failed (status %d)\n", qPrintable(input.label),
                        r.status);
            return;
        }
        seconds.push_back(r.seconds);
        peaks.push_back(r.peakMB);
    }
    QFile::remove(out);
    const double t = median(seconds);
    const double perRecordUs = 1e6 * t / double(input.records);
    const double fileMB = double(QFileInfo(input.path).size()) / 1e6;
    std::printf("%-28s %9lld %9.1f %3d %10.3f %8.3f %10.1f %10.1f", qPrintable(input.label),
                static_cast<long long>(input.records), fileMB, input.runs, t, perRecordUs,
                median(peaks), *std::max_element(peaks.begin(), peaks.end()));
    if (previousPerRecord)
        std::printf(" %8.2f", perRecordUs / *previousPerRecord);
    std::printf("\n");
    std::fflush(stdout);
    previousPerRecord = perRecordUs;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == QLatin1String("--with-1000x")) {
            options.with1000x = true;
        } else if (arg == QLatin1String("--runs") && hasValue) {
            options.runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        } else if (arg == QLatin1String("--generator") && hasValue) {
            options.generator = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--scratch") && hasValue) {
            options.scratch = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: generator_sizes [--runs N] [--with-1000x] [--generator PATH] "
                         "[--scratch DIR]\n");
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // before anything is allocated: the launcher's size is the floor of every peak measured
    launcher().start();
    QCoreApplication app(argc, argv);
    Options options;
    if (!parse(argc, argv, options))
        return 2;

    const QByteArray proteome = readSharedData(EcoliProteins);
    if (proteome.isEmpty()) {
        std::printf("skipped: the shared data sets are missing (%s)\n", qPrintable(EcoliProteins));
        return 0;
    }
    QTemporaryDir scratch(QDir(options.scratch).filePath(QStringLiteral("generator-sizes-XXXXXX")));
    if (!scratch.isValid()) {
        std::fprintf(stderr, "cannot create a scratch folder in %s\n", qPrintable(options.scratch));
        return 1;
    }
    const QString work = scratch.path();
    std::printf("generator: %s\nmachine shared and loaded: times are medians over the runs\n\n",
                qPrintable(options.generator));
    std::printf("%-28s %9s %9s %3s %10s %8s %10s %10s %8s\n", "input", "records", "MB", "n",
                "median s", "us/rec", "RSS med MB", "RSS max MB", "x prev");

    std::optional<double> previous;
    for (const int copies : {1, 10, 100, 1000}) {
        const QString label = QStringLiteral("E. coli x%1").arg(copies);
        if (copies == 1000 && !options.with1000x) {
            std::printf("%-28s skipped: 1.76 GB of input; run with --with-1000x\n",
                        qPrintable(label));
            continue;
        }
        // the input, the list written and some room to spare
        const qint64 needed = qint64(proteome.size()) * copies * 13 / 10 + (qint64(64) << 20);
        const qint64 available = QStorageInfo(work).bytesAvailable();
        if (available < needed) {
            std::printf("%-28s skipped: needs %lld MB of scratch space, %lld MB free in %s\n",
                        qPrintable(label), static_cast<long long>(needed >> 20),
                        static_cast<long long>(available >> 20), qPrintable(work));
            continue;
        }
        const QString path = QDir(work).filePath(QStringLiteral("x%1.faa").arg(copies));
        const qint64 records = writeCopies(proteome, copies, path);
        if (records < 0) {
            std::printf("%-28s skipped: cannot write the input\n", qPrintable(label));
            continue;
        }
        report({label, path, records, copies == 1000 ? std::min(options.runs, 3) : options.runs},
               options, work, previous);
        QFile::remove(path);
    }

    // every proteome of the shared data in one file
    QByteArray all;
    for (const QString& folder : {QStringLiteral("proteomes/ncbi-18-organisms"),
                                  QStringLiteral("proteomes/uniprot-reference")}) {
        const QString dir = spotrix::test::sharedDataPath(folder);
        if (dir.isEmpty())
            continue;
        for (const QString& name :
             QDir(dir).entryList({QStringLiteral("*.gz")}, QDir::Files, QDir::Name))
            all += readSharedData(folder + QLatin1Char('/') + name);
    }
    std::printf("\n");
    previous.reset();
    if (all.isEmpty()) {
        std::printf("%-28s skipped: the shared proteomes are missing\n", "20 proteomes");
    } else {
        const QString path = QDir(work).filePath(QStringLiteral("proteomes.faa"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(all) == all.size() && f.flush()) {
            f.close();
            report({QStringLiteral("20 proteomes"), path, all.count('>'), options.runs}, options,
                   work, previous);
        }
        QFile::remove(path);
    }

    const QByteArray genome = readSharedData(EcoliGenome);
    previous.reset();
    if (genome.isEmpty()) {
        std::printf("%-28s skipped: the shared genome is missing\n", "E. coli EMBL genome");
    } else {
        const QString path = QDir(work).filePath(QStringLiteral("ecoli.embl"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(genome) == genome.size() && f.flush()) {
            f.close();
            report({QStringLiteral("E. coli EMBL genome (CDS)"), path, genome.count("FT   CDS "),
                    options.runs},
                   options, work, previous);
        }
        QFile::remove(path);
    }
    return 0;
}

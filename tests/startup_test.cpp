// The program's command line answers as Linux programs do.
#include "support/test_support.h"

#include <QProcess>

namespace {

struct Outcome {
    int code;
    QString out, err;
};

Outcome Kurslyn(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(KURSLYN_BINARY_DIR "/kurslyn"), args);
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, {}};
    }
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(CommandLine, HelpVersionAndUnknownOptions)
{
    const Outcome help = Kurslyn({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: kurslyn"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--port PORT")));
    for (const char* kind : {"udp://[ADDRESS]:PORT", "tcp://HOST:PORT", "gpsd://[HOST][:PORT]"})
        EXPECT_TRUE(help.out.contains(QLatin1String(kind))) << kind;

    const Outcome version = Kurslyn({QStringLiteral("--version")});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, QStringLiteral("kurslyn " KURSLYN_VERSION "\n"));

    const Outcome unknown = Kurslyn({QStringLiteral("--frobnicate")});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("unrecognized option '--frobnicate'")));
    EXPECT_TRUE(unknown.out.isEmpty());

    const Outcome missing = Kurslyn({QStringLiteral("--port")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("requires an argument")));
}

} // namespace

// The shipped bell sounds: small 16-bit wave files that ring like a bronze bell, a single
// blow and a pair of blows, and that the synthesis program still gives.
#include "support/bell_sound_sink.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace {

const QString DataFolder = QStringLiteral(KURSLYN_SOURCE_DIR "/data/");

struct SoundCase {
    const char* File;
    int Blows;
};
const SoundCase Sounds[] = {{"bell.wav", 1}, {"bell-bell.wav", 2}};

std::vector<short> Mono(const DecodedSound& d)
{
    std::vector<short> mono;
    for (size_t i = 0; i + static_cast<size_t>(d.Channels) <= d.Samples.size(); i += static_cast<size_t>(d.Channels)) {
        int sum = 0;
        for (int c = 0; c < d.Channels; ++c) sum += d.Samples[i + static_cast<size_t>(c)];
        mono.push_back(static_cast<short>(sum / d.Channels));
    }
    return mono;
}

double Db(double ratio) { return 20.0 * std::log10(std::max(ratio, 1e-12)); }

// The strongest level within +-tolerance of a frequency.
double PeakNear(const std::vector<short>& mono, int rate, double from, double seconds, double f, double tolerance)
{
    const std::vector<double> levels = LevelsFrom(mono, rate, from, seconds, f * (1 - tolerance), f * (1 + tolerance), 1.0);
    return levels.empty() ? 0.0 : *std::max_element(levels.begin(), levels.end());
}

TEST(BellSounds, AreSmallSixteenBitWaveFilesOfAFewSeconds)
{
    for (const SoundCase& s : Sounds) {
        SCOPED_TRACE(s.File);
        const QString path = DataFolder + QLatin1String(s.File);
        EXPECT_LT(QFileInfo(path).size(), 600 * 1024);
        const DecodedSound d = DecodeSoundFile(path);
        ASSERT_TRUE(d.Ok);
        EXPECT_EQ(d.Format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        EXPECT_TRUE(d.Rate == 44100 || d.Rate == 48000) << d.Rate;
        EXPECT_TRUE(d.Channels == 1 || d.Channels == 2) << d.Channels;
        const double seconds = static_cast<double>(d.Samples.size()) / d.Channels / d.Rate;
        EXPECT_GE(seconds, 2.0);
        EXPECT_LE(seconds, 6.0);
        // Loud enough, not clipped, and rung down to near silence at the end: no click.
        short peak = 0;
        for (short v : d.Samples) peak = std::max<short>(peak, static_cast<short>(std::abs(v)));
        EXPECT_GT(peak, 32767 / 4);
        EXPECT_LT(peak, 32767);
        const size_t tail = static_cast<size_t>(d.Rate / 50) * static_cast<size_t>(d.Channels);
        short tailPeak = 0;
        for (size_t i = d.Samples.size() - tail; i < d.Samples.size(); ++i)
            tailPeak = std::max<short>(tailPeak, static_cast<short>(std::abs(d.Samples[i])));
        EXPECT_LT(Db(static_cast<double>(tailPeak) / peak), -40.0);
    }
}

TEST(BellSounds, HoldOneBlowAndAPairOfBlowsAsOnAShip)
{
    for (const SoundCase& s : Sounds) {
        SCOPED_TRACE(s.File);
        const DecodedSound d = DecodeSoundFile(DataFolder + QLatin1String(s.File));
        ASSERT_TRUE(d.Ok);
        const std::vector<double> blows = StrikeTimes(d.Samples, d.Channels, d.Rate);
        ASSERT_EQ(static_cast<int>(blows.size()), s.Blows);
        EXPECT_LT(blows[0], 0.02); // the sound starts with the blow
        if (s.Blows == 2) {
            EXPECT_GE(blows[1] - blows[0], 0.3);
            EXPECT_LE(blows[1] - blows[0], 0.5);
        }
    }
}

TEST(BellSounds, RingWithTheInharmonicPartialsOfABronzeBell)
{
    const DecodedSound d = DecodeSoundFile(DataFolder + QStringLiteral("bell.wav"));
    ASSERT_TRUE(d.Ok);
    const std::vector<short> mono = Mono(d);
    // The spectrum just after the blow; the nominal is the strongest partial.
    const double from = 0.05, seconds = 0.5, low = 100.0, high = 6000.0;
    const std::vector<double> levels = LevelsFrom(mono, d.Rate, from, seconds, low, high, 1.0);
    ASSERT_FALSE(levels.empty());
    const auto strongest = std::max_element(levels.begin(), levels.end());
    const double nominal = low + static_cast<double>(strongest - levels.begin());
    const double nominalLevel = *strongest;
    EXPECT_GT(nominal, 400.0);
    EXPECT_LT(nominal, 3000.0);

    // Hum, prime, tierce (a minor third above the prime), quint, and upper partials,
    // as fractions of the nominal; each must sound clearly.
    const struct {
        const char* Name;
        double Ratio;
    } partials[] = {{"hum", 0.25}, {"prime", 0.5}, {"tierce", 0.595}, {"quint", 0.75}, {"superquint", 1.25}, {"octave nominal", 1.5}};
    for (const auto& p : partials) {
        const double level = PeakNear(mono, d.Rate, from, seconds, nominal * p.Ratio, 0.025);
        EXPECT_GT(Db(level / nominalLevel), -20.0) << p.Name << " at " << nominal * p.Ratio << " Hz";
    }
    // Between the partials the spectrum is quiet: at 5/4 and 8/5 of the hum, and between
    // the quint and the nominal.
    for (double gap : {0.3125, 0.4, 0.875}) {
        const double level = PeakNear(mono, d.Rate, from, seconds, nominal * gap, 0.01);
        EXPECT_LT(Db(level / nominalLevel), -35.0) << "at " << nominal * gap << " Hz";
    }

    // Lower partials ring longer: over two seconds the hum falls less than the nominal,
    // and the nominal less than the upper partials.
    auto fall = [&](double ratio) {
        const double early = PeakNear(mono, d.Rate, 0.05, 0.5, nominal * ratio, 0.025);
        const double late = PeakNear(mono, d.Rate, 2.05, 0.5, nominal * ratio, 0.025);
        return Db(late / early);
    };
    const double humFall = fall(0.25), nominalFall = fall(1.0), upperFall = fall(1.5);
    EXPECT_GT(humFall, nominalFall);
    EXPECT_GT(nominalFall, upperFall);
    EXPECT_LT(humFall, -3.0); // it does die away
}

TEST(BellSounds, TheSynthesisStillGivesTheKeptFiles)
{
    QTemporaryDir out;
    QProcess synth;
    synth.start(QStringLiteral(KURSLYN_BINARY_DIR "/bell_synth"), {out.path()});
    ASSERT_TRUE(synth.waitForFinished(60000)) << synth.errorString().toStdString();
    ASSERT_EQ(synth.exitCode(), 0) << synth.readAllStandardError().toStdString();
    for (const SoundCase& s : Sounds) {
        SCOPED_TRACE(s.File);
        const DecodedSound kept = DecodeSoundFile(DataFolder + QLatin1String(s.File));
        const DecodedSound made = DecodeSoundFile(out.path() + QLatin1Char('/') + QLatin1String(s.File));
        ASSERT_TRUE(kept.Ok);
        ASSERT_TRUE(made.Ok);
        EXPECT_EQ(made.Rate, kept.Rate);
        EXPECT_EQ(made.Channels, kept.Channels);
        ASSERT_EQ(made.Samples.size(), kept.Samples.size());
        // Another maths library may round a last bit differently.
        int worst = 0;
        for (size_t i = 0; i < kept.Samples.size(); ++i) worst = std::max(worst, std::abs(kept.Samples[i] - made.Samples[i]));
        EXPECT_LE(worst, 2);
    }
}

} // namespace

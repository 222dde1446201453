// The encoder step of MP4 and WebM exports. The worker thread blocks on the child process: at most
// the frame wait for each frame written and the finish wait at the end of each pass.
#include "tyxir/export/internal/MovieEncoder.h"

#include "tyxir/export/internal/YuvConversion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cmath>

QString EncoderProgram(const SMovieEncoding& encoding) {
    return encoding.mp4 ? QStringLiteral("x264") : QStringLiteral("vpxenc");
}

QString EncoderDirectory() {
    const QString named = qEnvironmentVariable("TYX_ENCODER_DIR");
    return named.isEmpty() ? QCoreApplication::applicationDirPath() : named;
}

QString EncoderStatisticsPath(const SMovieEncoding& encoding) {
    return encoding.output + QStringLiteral(".stats");
}

QStringList EncoderArguments(const SMovieEncoding& e, QSize frameSize, int pass, long long bitrate) {
    const float share = (100.0f - e.quality) / 100.0f;
    const QString stats = EncoderStatisticsPath(e);
    QStringList args;
    if (e.mp4) {
        const float rateFactor = share * 63.0f - 12.0f;
        args << "--input-res" << QStringLiteral("%1x%2").arg(frameSize.width()).arg(frameSize.height())
             << "--input-csp"
             << "i420"
             << "--fps" << QString::number(e.frameRate, 'f', 1);
        if (pass == 2 && bitrate > 0)
            args << "--bitrate" << QString::number(bitrate);
        else
            args << "--crf" << QString::number(rateFactor, 'f', 1);
        args << "-o" << e.output << "-"
             << "--stdin"
             << "raw";
        if (pass > 0)
            args << "--pass" << QString::number(pass) << "--stats" << stats;
        return args;
    }
    const long cqLevel = std::lround(share * 63.0f);
    const auto tenths = static_cast<long long>(e.frameRate * 10.0f);
    args << "-o" << e.output << "-w" << QString::number(frameSize.width()) << "-h"
         << QString::number(frameSize.height()) << "--i420" << (e.twoPass ? "--passes=2" : "--passes=1")
         << "--good"
         << "--quiet"
         << "--cpu-used=1"
         << "--webm"
         << "--end-usage=cq" << QStringLiteral("--cq-level=%1").arg(cqLevel)
         << QStringLiteral("--fps=%1/10").arg(tenths)
         << QStringLiteral("--threads=%1").arg(QThread::idealThreadCount() - 1) << "-";
    if (pass > 0)
        args << QStringLiteral("--pass=%1").arg(pass) << QStringLiteral("--fpf=%1").arg(stats);
    return args;
}

CMovieEncoder::CMovieEncoder(const SMovieEncoding& encoding, QSize outputSize)
    : m_encoding(encoding), m_frameSize(EncoderFrameSize(outputSize)) {
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
}

CMovieEncoder::~CMovieEncoder() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(m_finishWait);
    }
}

bool CMovieEncoder::writeFrame(const QImage& picture) {
    if (m_process.state() != QProcess::Running)
        return false;
    RGBToYUV420p(picture, m_frame);
    m_process.write(reinterpret_cast<const char*>(m_frame.data()), static_cast<qint64>(m_frame.size()));
    m_process.waitForBytesWritten(m_frameWait);
    ++m_framesSent;
    return m_process.state() == QProcess::Running;
}

bool CMovieEncoder::runPass(const QImage& picture, const MovieRenderedLoop& loop, int pass,
                            long long bitrate) {
    const QString directory = EncoderDirectory();
    m_process.setWorkingDirectory(directory);
    m_framesSent = 0;
    m_process.start(QDir(directory).absoluteFilePath(EncoderProgram(m_encoding)),
                    EncoderArguments(m_encoding, m_frameSize, pass, bitrate), QIODevice::ReadWrite);
    // A program that never started has no exit code to judge; it fails the pass even when the
    // range has no frame to find it missing.
    const bool started = m_process.waitForStarted(30000);
    auto step = [this, &picture](unsigned int) { return writeFrame(picture); };
    const unsigned int passes = m_encoding.twoPass ? 2 : 1;
    const bool looped = loop(MovieFrameStep::FromLamda(step), pass == 0 ? 1 : pass, passes);
    if (!started)
        return false;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(m_finishWait) && m_process.state() != QProcess::NotRunning) {
        // Still encoding after the wait: it has no exit code yet, so the pass cannot be judged a
        // success; the encoder is stopped rather than left behind.
        m_process.kill();
        m_process.waitForFinished(m_finishWait);
        return false;
    }
    return looped && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool CMovieEncoder::Run(const QImage& picture, const MovieRenderedLoop& loop) {
    if (!m_encoding.twoPass)
        return runPass(picture, loop, 0, 0);
    bool ok = runPass(picture, loop, 1, 0);
    if (ok) {
        long long bitrate = 0;
        if (m_encoding.mp4) {
            // x264 refuses a rate factor in a second pass: it is asked for the mean bitrate
            // the first pass reached instead.
            const double seconds = m_framesSent / static_cast<double>(m_encoding.frameRate);
            const double bits = static_cast<double>(QFileInfo(m_encoding.output).size()) * 8.0;
            bitrate = seconds > 0.0 ? static_cast<long long>(bits / seconds / 1000.0) : 0;
            bitrate = std::max(bitrate, 1ll);
        }
        ok = runPass(picture, loop, 2, bitrate);
    }
    const QString stats = EncoderStatisticsPath(m_encoding);
    QFile::remove(stats);
    // x264's macroblock-tree data lies beside its statistics.
    QFile::remove(stats + QStringLiteral(".mbtree"));
    return ok;
}

bool ExportEncodedMovie(const SMovieEncoding& encoding, QSize outputSize, const QImage& picture,
                        const MovieRenderedLoop& loop) {
    CMovieEncoder encoder(encoding, outputSize);
    return encoder.Run(picture, loop);
}

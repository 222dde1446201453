#pragma once
// The movie export through an outside encoder: "x264" for MP4, "vpxenc" for WebM. Every rendered
// output picture is converted to I420 and piped to the encoder's standard input; the encoder
// writes the movie file itself, in one pass or, with a statistics file between them, in two.
#include "tyx/Array.h"
#include "tyxir/export/internal/MovieLoop.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

class QImage;

// What the encoder step reads of the export's settings.
struct SMovieEncoding {
    QString output; // the movie file, GetFilenameForFrame(-1)
    float frameRate = 30.0f;
    float quality = 90.0f; // 0 to 100
    bool twoPass = false;
    bool mp4 = true; // "x264"; otherwise "vpxenc"
};

// The encoder's program name.
QString EncoderProgram(const SMovieEncoding& encoding);
// Where the encoders are looked for: TYX_ENCODER_DIR when it is set, else the application's
// directory. There is no search of PATH.
QString EncoderDirectory();
// The first pass's statistics file: the output path followed by ".stats".
QString EncoderStatisticsPath(const SMovieEncoding& encoding);
// The encoder's arguments for a frame of frameSize (already even). pass is 0 for a one-pass
// export, else 1 or 2. A second x264 pass cannot take a rate factor: with bitrate > 0 (kbit/s) it
// is given "--bitrate" instead of "--crf".
QStringList EncoderArguments(const SMovieEncoding& encoding, QSize frameSize, int pass,
                             long long bitrate = 0);

class CMovieEncoder {
public:
    CMovieEncoder(const SMovieEncoding& encoding, QSize outputSize);
    ~CMovieEncoder();
    CMovieEncoder(const CMovieEncoder&) = delete;
    CMovieEncoder& operator=(const CMovieEncoder&) = delete;

    // Runs the loop once, or twice for two passes, piping picture (the loop's output picture) at
    // every step. Success: every pass's loop succeeded and its encoder exited with code 0. The
    // statistics files of a two-pass export are removed in every outcome.
    bool Run(const QImage& picture, const MovieRenderedLoop& loop);

    // Lowers the waits (tests of encoders that stall).
    void SetWaitsForTesting(int frameMs, int finishMs) {
        m_frameWait = frameMs;
        m_finishWait = finishMs;
    }

private:
    bool runPass(const QImage& picture, const MovieRenderedLoop& loop, int pass, long long bitrate);
    bool writeFrame(const QImage& picture);

    SMovieEncoding m_encoding;
    QSize m_frameSize;
    QProcess m_process;
    tyx::TArray<unsigned char> m_frame;
    unsigned int m_framesSent = 0;
    int m_frameWait = 30000;
    int m_finishWait = 240000;
};

// The MP4 and WebM rows of the movie export.
bool ExportEncodedMovie(const SMovieEncoding& encoding, QSize outputSize, const QImage& picture,
                        const MovieRenderedLoop& loop);

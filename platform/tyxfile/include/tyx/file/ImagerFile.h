#pragma once
// The imager-file library: radiometric movie files read and written through one interface,
// IImagerFile, and a factory that picks the format of a file by its content or its extension.
#include "tyx/Array.h"
#include "tyx/DataType.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/file/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>
#include <functional>

namespace tyx::file {

// The members that every movie format implements, as lists of X(result, name, parameters,
// qualifier) that IImagerFile declares pure and each format's class overrides:
// - Open a movie by name and tell whether one is open (the block-container formats share these).
// - Open a movie from a file; Close finishes a file being written and closes a file being read
//   (and may be called twice).
// - The image size and sample type of the frames.
// - A frame's preset; its reduce objects (the header records with the frame's own records over
//   them); its image samples (xPixels × yPixels of GetDaType) with preset and records; the frame
//   as stored (GetStoredFrameSize bytes).
#define TYX_IMAGER_FILE_FORMAT_MEMBERS(X) TYX_IMAGER_FILE_OPEN_MEMBERS(X) TYX_IMAGER_FILE_FRAME_MEMBERS(X)
#define TYX_IMAGER_FILE_OPEN_MEMBERS(X)                                                                      \
    X(bool, Open, (tyx::IFileSystem * fileSystem, const tyx::CString& path, unsigned flags), )               \
    X(bool, isOpen, (), const)
#define TYX_IMAGER_FILE_FRAME_MEMBERS(X)                                                                     \
    X(bool, Open, (tyx::TSharedPtr<tyx::IFile> file, unsigned flags), )                                      \
    X(bool, Close, (), )                                                                                     \
    X(unsigned, nFrames, (), const)                                                                          \
    X(unsigned, xPixels, (), const)                                                                          \
    X(unsigned, yPixels, (), const)                                                                          \
    X(tyx::EDataType, GetDaType, (), const)                                                                  \
    X(int, GetPreset, (unsigned frame), )                                                                    \
    X(bool, GetReduceObjectsForFrame,                                                                        \
      (unsigned frame, unsigned char& preset, tyx::reduce::CReduceObjectArray& objects), )                   \
    X(bool, GetFrame,                                                                                        \
      (void* samples, unsigned frame, unsigned char& preset, tyx::reduce::CReduceObjectArray& objects), )    \
    X(bool, GetFrame, (void* data, unsigned frame), )                                                        \
    X(std::uint32_t, GetStoredFrameSize, (), const)

// The members of a format that writes records into a movie open for reading: whether a record of
// this kind can be written into the open file, writing it (a record of the same kind and preset is
// replaced in place or moved to the end, else it is added) and removing those of a kind and
// preset. IImagerFile refuses them.
#define TYX_IMAGER_FILE_RECORD_MEMBERS(X)                                                                    \
    X(bool, CanUpdateReduceObject, (const tyx::SGuid& typeID), const)                                        \
    X(bool, UpdateReduceObject, (tyx::TSharedPtr<tyx::reduce::IReduceObject> object), )                      \
    X(bool, RemoveReduceObject, (const tyx::SGuid& typeID, int preset), )

// The tests each format registers with the factory: whether it opens a file by name and a bare
// file by its content, and whether it writes a path's extension.
#define TYX_IMAGER_FILE_FORMAT_TESTS(X)                                                                      \
    X(bool, CanOpen, (tyx::IFileSystem * fileSystem, const tyx::CString& path, unsigned flags), )            \
    X(bool, CanOpenFile, (tyx::TSharedPtr<tyx::IFile> file), )                                               \
    X(bool, CanCreate, (const tyx::CString& path, unsigned flags), )

// Declarations made from the lists.
#define TYX_IMAGER_FILE_PURE(result, name, parameters, qualifier)                                            \
    virtual result name parameters qualifier = 0;
#define TYX_IMAGER_FILE_VIRTUAL(result, name, parameters, qualifier) virtual result name parameters qualifier;
#define TYX_IMAGER_FILE_OVERRIDE(result, name, parameters, qualifier)                                        \
    result name parameters qualifier override;
#define TYX_IMAGER_FILE_STATIC(result, name, parameters, qualifier) static result name parameters qualifier;

// Creation and open flags (other bits are the caller's and are passed over).
constexpr unsigned kFlagRawFrames = 0x40; // the writer takes frames as stored (PutFrame(data, size))
// The file that Extract writes, which is always a Zdq movie: GetExtension gives its extension.
constexpr unsigned kFlagExtraction = 0x100;
// The flags the document worker creates its one-frame movies with: a snapshot on a path (0x90)
// and the movie embedded in a radiometric JPEG, made in an IFile (0xA80). A snapshot path without
// extension gets the preferred movie format's; the embedded movie is a Zdq movie, the type that
// writes into an IFile. No bit of them changes what is written.
constexpr unsigned kFlagsSnapshot = 0x90;
constexpr unsigned kFlagsEmbeddedMovie = 0xA80;

class TYXFILE_EXPORT IImagerFile {
public:
    // Which frames Extract copies.
    struct SExtractOptions {
        int preset = -1;         // -1: every preset, else only frames of that preset
        unsigned firstFrame = 0; // first and last frame, inclusive
        unsigned lastFrame = 0xFFFFFFFFu;
        unsigned currentFrame = 0; // the frame the caller shows (kept for the caller)
        // Called after every frame with the frames done and the total; true aborts.
        std::function<bool(unsigned done, unsigned total)> progress;
        bool keepFrameRecords = true; // copy the per-frame records with the frames
    };

    virtual ~IImagerFile();

    // A name of the format, "Zdq Imager File" …
    virtual tyx::CString GetName() const = 0;
    // The path the file was opened or created with (index -1: the movie itself).
    virtual tyx::CString GetFilename(int index = -1) const { return m_path; }
    // kFlagRawFrames when the writer takes stored frames.
    virtual unsigned GetFlags() const { return m_flags; }

    TYX_IMAGER_FILE_FORMAT_MEMBERS(TYX_IMAGER_FILE_PURE)

    virtual bool Create(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                        tyx::reduce::CReduceObjectArray& objects, unsigned flags);
    virtual bool Create(tyx::TSharedPtr<tyx::IFile> file, tyx::reduce::CReduceObjectArray& objects,
                        unsigned flags);
    // Appends a frame of image samples (xPixels × yPixels of GetDaType) with its preset and
    // the frame's reduce objects.
    virtual bool PutFrame(const void* samples, unsigned char preset,
                          tyx::reduce::CReduceObjectArray& objects);
    // Appends a frame as stored (raw-frame writers only); size must be the stored frame size.
    virtual bool PutFrame(const void* data, std::uint32_t size);
    // Close, except that a movie being written through one file leaves waiting for its bytes to
    // reach the device to the caller: the movie is finished (every byte handed to the file), and
    // that file is handed over still open, for the caller to Flush, on another thread if it likes,
    // and to close. A Flush that fails there means the movie did not reach the disk whole. Formats
    // that do not write through one file close as Close does and hand over nothing (file empty).
    virtual bool CloseForWriteOut(tyx::TSharedPtr<tyx::IFile>& file);
    virtual bool IsAbated() const;
    virtual bool IsSuperframing() const;
    // Presets the source information marks available (at least 1 for an open file).
    virtual unsigned nPresets() const;
    // Frames stored of a preset (0 … 7), as the writer counted them.
    virtual unsigned nFramesOfPreset(unsigned preset) const;

    // The movie's reduce objects (the header records).
    tyx::reduce::CReduceObjectArray& reduceObjects() { return m_objects; }
    const tyx::reduce::CReduceObjectArray& reduceObjects() const { return m_objects; }
    virtual bool GetReduceObjects(tyx::reduce::CReduceObjectArray& objects) const;

    // The frames of the superframe that begins at first: consecutive frames of rising presets,
    // at most 8. False when no frame follows. With requireComplete, a superframe that lacks one of
    // the available presets answers false.
    virtual bool GetSubframeNumbers(unsigned first, unsigned* frames, unsigned char& count,
                                    bool requireComplete);

    TYX_IMAGER_FILE_RECORD_MEMBERS(TYX_IMAGER_FILE_VIRTUAL)

    // Copies the frames that the options select, with their reduce objects, into a new Zdq movie.
    // A target path without extension gets GetExtension(kFlagExtraction).
    static bool Extract(IImagerFile* source, tyx::TSharedPtr<tyx::IFile> target, SExtractOptions& options);
    static bool Extract(IImagerFile* source, tyx::IFileSystem* fileSystem, tyx::CString target,
                        SExtractOptions& options);

protected:
    IImagerFile() = default;
    IImagerFile(const IImagerFile&) = delete;
    IImagerFile& operator=(const IImagerFile&) = delete;

    tyx::reduce::CReduceObjectArray m_objects;
    tyx::CString m_path;
    unsigned m_flags = 0;
};

// The registry of imager-file types. Opening offers a file to the types in registration order;
// the first whose test accepts it opens it.
class TYXFILE_EXPORT CImagerFileFactory {
public:
    using CreateFunction = IImagerFile* (*)();
    using DestroyFunction = void (*)(IImagerFile*);
    using CanOpenFunction = bool (*)(tyx::IFileSystem*, const tyx::CString& path, unsigned flags);
    using CanOpenFileFunction = bool (*)(tyx::TSharedPtr<tyx::IFile> file);
    // Creation: whether the type writes a path's extension, its extension for new files, and
    // whether it writes into a given IFile.
    using CanCreateFunction = bool (*)(const tyx::CString& path, unsigned flags);
    using ExtensionFunction = tyx::CString (*)(unsigned flags);
    using CanCreateFileFunction = bool (*)(unsigned flags);

    CImagerFileFactory();
    // False when the name is taken.
    bool Register(const tyx::CString& name, CreateFunction create, DestroyFunction destroy,
                  CanOpenFunction canOpen, CanOpenFileFunction canOpenFile, CanCreateFunction canCreate,
                  ExtensionFunction extension, CanCreateFileFunction canCreateFile);
    bool Unregister(const tyx::CString& name);

    bool CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) const;
    tyx::TSharedPtr<IImagerFile> Open(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                      unsigned flags) const;
    // Whether a type recognises the file's content, read from its start (its position is kept).
    bool CanOpenFile(tyx::TSharedPtr<tyx::IFile> file) const;
    tyx::TSharedPtr<IImagerFile> Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) const;
    // A new file. A path without extension gets that of the preferred format; an extension no
    // type writes is refused with "unsupported format".
    tyx::TSharedPtr<IImagerFile> Create(tyx::IFileSystem* fileSystem, const tyx::CString& path,
                                        tyx::reduce::CReduceObjectArray& objects, unsigned flags,
                                        unsigned reserved = 0) const;
    tyx::TSharedPtr<IImagerFile> Create(tyx::TSharedPtr<tyx::IFile> file,
                                        tyx::reduce::CReduceObjectArray& objects, unsigned flags,
                                        unsigned reserved = 0) const;
    // The extension ("." included) that Create gives a path without one.
    tyx::CString GetExtension(unsigned flags) const;
    // The files that make up a movie (the movie itself; a raw movie's information file too).
    // Selector 2, which the package export passes, asks for every file of the movie; this factory
    // lists every file for any selector.
    bool GetFiles(tyx::TArray<tyx::CString>& files, tyx::IFileSystem* fileSystem, const tyx::CString& path,
                  unsigned selector) const;

    // Whether new recordings are written as Zdq (true) or qfmov movies.
    bool preferZdqFormat() const { return m_preferZdq; }
    void setPreferZdqFormat(bool prefer) { m_preferZdq = prefer; }

    // The last refusal, for callers that show it.
    tyx::CString lastError() const;

private:
    struct SEntry;
    tyx::TSharedPtr<IImagerFile> Wrap(const SEntry& entry, IImagerFile* file) const;
    tyx::TArray<tyx::TSharedPtr<SEntry>> m_entries;
    bool m_preferZdq = true;
};

TYXFILE_EXPORT CImagerFileFactory& imagerFileFactory();

} // namespace tyx::file

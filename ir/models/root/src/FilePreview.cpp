// The file preview: the first frame of a radiometric file, a package's default file or a
// movie-service movie, rendered by a pipeline of its own on the calling thread. Nothing of an
// open document is used and nothing is cached.
#include "tyx/XMLFile.h"
#include "tyx/ir/Pipeline.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyxir/document/ImageBitmap.h"
#include "tyxir/document/InitialUnit.h"
#include "tyxir/document/PaletteListModel.h"
#include "tyxir/export/QMTFileSystem.h"
#include "tyxir/root/PyrroxModel.h"
#include "tyxmat/MatInterface.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

namespace {

// The palette a saved workspace names, when the catalogue knows it; null otherwise (the
// pipeline then keeps its default). A workspace that does not parse is ignored.
QSharedPointer<tyx::reduce::CPalette> WorkspacePalette(tyx::reduce::CReduceObjectArray& objects) {
    tyx::CString text;
    {
        tyx::reduce::CReduceObjectsReadLock lock(objects);
        const auto workspace = objects.GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1);
        if (!workspace)
            return {};
        text = workspace->text;
    }
    tyx::CXMLFile xml;
    if (!xml.LoadFromString(text))
        return {};
    const tyx::CXMLFile::CNode* root = xml.GetRoot();
    if (!root || root->GetName() != tyx::CString("workspaceFileSettings"))
        return {};
    const tyx::CXMLFile::CNode* palette = root->FindChild("palette");
    if (!palette)
        return {};
    const tyx::CString name = palette->GetAttribute("name");
    const PaletteListModel* catalogue = PaletteListModel::instance();
    if (name.empty() || !catalogue)
        return {};
    const int index = catalogue->indexOf(QString::fromUtf8(name.c_str(), qsizetype(name.size())));
    return index == -1 ? QSharedPointer<tyx::reduce::CPalette>() : catalogue->at(index);
}

} // namespace

QImage PyrroxModel::generateFilePreview(const QString& url) {
    // The package outlives the pipeline that reads from it.
    CQMTFileSystem package;
    tyx::ir::CPipeline pipeline(nullptr, nullptr);

    const QString path =
        url.startsWith(QLatin1String("file:")) ? QUrl(url, QUrl::TolerantMode).toLocalFile() : url;
    const QByteArray utf8 = path.toUtf8();
    const tyx::CString name(utf8.constData(), utf8.size());
    bool opened = false;
    if (CQMTFileSystem::IsQMTFile(name)) {
        opened = package.Open(tyx::fileSystem(), name) && pipeline.Open(&package, package.defaultFile());
    } else if (url.startsWith(QLatin1String("mat://"))) {
        const QByteArray movie = url.toUtf8();
        opened = pipeline.Open(tyx::mat::instance(), tyx::CString(movie.constData(), movie.size()));
    } else {
        opened = pipeline.Open(name);
    }
    if (!opened || pipeline.numFrames() == 0)
        return {};
    tyx::reduce::CReduceObjectArray& objects = *pipeline.reduceObjects();
    tyx::EDataType dataType;
    bool superframing = false;
    {
        tyx::reduce::CReduceObjectsReadLock lock(objects);
        const auto info = objects.GetSourceInfo(false);
        if (!info)
            return {};
        dataType = info->dataType;
        superframing = info->superframing;
    }

    // Held until the render: the catalogue may replace its palettes meanwhile.
    const QSharedPointer<tyx::reduce::CPalette> palette = WorkspacePalette(objects);
    if (palette)
        pipeline.SetPalette(palette.data());
    if (dataType == tyx::RGB24 || dataType == tyx::RGB48)
        pipeline.SetScaleOptions(tyx::ir::SCALE_RGB, 2, 5, 0, false);
    tyx::TArray<tyx::EUnit> units;
    pipeline.GetUnits(units);
    if (!units.empty())
        pipeline.setUnit(InitialUnit(units));

    bool read = false;
    if (superframing) {
        unsigned int first = 0;
        bool outOfBounds = false;
        read = pipeline.FirstFrame(-2, first, outOfBounds, 0, pipeline.numFrames() - 1, 0xFFFFFFFFu) &&
               pipeline.GetSuperframe(first);
    } else {
        read = pipeline.GetFrame(0);
    }
    if (!read)
        return {};
    pipeline.Reduce();
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats();
    pipeline.UpdateScale();

    QImage image(pipeline.width(), pipeline.height(), QImage::Format_RGB888);
    if (image.isNull())
        return {};
    tyx::SBitmap bitmap = BorrowRgbBitmap(image);
    if (!pipeline.RenderImage(bitmap))
        return {};
    return image;
}

// The settings models: one table over the fourteen classes for the setter shape (an equal value
// does nothing, NaN always counts, a detached model changes its filter at once and posts nothing,
// an attached one posts the change), the detached setting carried into the pipeline, the file
// setting's URLs and paths, grabbing a reference and a change that outlives its filter's model.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/ReferenceFrameSubtractionFilter.h"
#include "tyx/ir/SlidingSubtractionFilter.h"
#include "tyx/ir/SpatialFilters.h"

#include "ChainFixture.h"

#include "tyxir/filters/FilterParameterModels.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QUrl>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace tyx::ir;

// One setting of one model class: the filter it is made for, the property (empty: the model
// has none and its inherited reset is the change), a value that differs from the default, and
// the filter's own reading of the setting.
struct SSetting {
    const char* filter;
    const char* model;
    const char* property;
    QVariant value;
    std::function<QVariant(IImageFilter&)> read;
};

template <class C, class V> std::function<QVariant(IImageFilter&)> Reader(V (C::*getter)() const) {
    return [getter](IImageFilter& f) { return QVariant::fromValue((dynamic_cast<C&>(f).*getter)()); };
}

const std::vector<SSetting>& Settings() {
    static const std::vector<SSetting> rows = {
        {"Gain", "GainFilterModel", "gain", 2.5f, Reader(&CGainImageFilter::gain)},
        {"Offset", "OffsetFilterModel", "offset", -7.25f, Reader(&COffsetImageFilter::offset)},
        {"Power", "PowerFilterModel", "exponent", 3, Reader(&CPowerImageFilter::exponent)},
        {"Gaussian", "GaussianFilterModel", "sigma", 1.75f, Reader(&CGaussianImageFilter::sigma)},
        {"Gaussian", "GaussianFilterModel", "kernelSize", 5, Reader(&CGaussianImageFilter::kernelSize)},
        {"Window Average", "WindowAverageFilterModel", "kernelSize", 5,
         Reader(&CWindowAverageImageFilter::kernelSize)},
        {"Median", "MedianFilterModel", "kernelSize", 5, Reader(&CMedianImageFilter::kernelSize)},
        {"Min - Continuous", "ResetableFilterModel", "", {}, {}},
        {"Frame Average", "FrameAverageFilterModel", "depth", 7, Reader(&CFrameAverageImageFilter::depth)},
        {"Min - Frame Interval", "MinFrameIntervalFilterModel", "depth", 9,
         Reader(&CMinFrameIntervalImageFilter::depth)},
        {"Max - Frame Interval", "MaxFrameIntervalFilterModel", "depth", 11,
         Reader(&CMaxFrameIntervalImageFilter::depth)},
        {"Sliding Subtraction", "SlidingSubtractionFilterModel", "delay", 4,
         Reader(&CSlidingSubtractionImageFilter::delay)},
        {"Sliding Subtraction", "SlidingSubtractionFilterModel", "isAbsolute", true,
         Reader(&CSlidingSubtractionImageFilter::isAbsolute)},
        {"File Subtraction", "FileSubtractionFilterModel", "isAbsolute", true,
         Reader(&CFileSubtractionImageFilter::isAbsolute)},
        {"File Subtraction", "FileSubtractionFilterModel", "frameNumber", 6u,
         Reader(&CFileSubtractionImageFilter::frameNumber)},
        {"Reference Frame Subtraction", "ReferenceFrameSubtractionFilterModel", "isAbsolute", true,
         Reader(&CReferenceFrameSubtractionImageFilter::isAbsolute)},
        {"High Sensitivity Mode (HSM)", "HighSensitivityModeFilterModel", "depth", 12,
         Reader(&CHighSensitivityModeImageFilter::depth)},
        {"High Sensitivity Mode (HSM)", "HighSensitivityModeFilterModel", "scaleFactor", 0.75f,
         Reader(&CHighSensitivityModeImageFilter::scaleFactor)},
    };
    return rows;
}

class ParameterTest : public ChainTest {
protected:
    void SetUp() override {
        ChainTest::SetUp();
        root->setCanUseAllFilters(true);
    }
    FilterModel* Create(const char* name) {
        FilterModel* model = chain->createFilter(QString::fromUtf8(name));
        EXPECT_NE(model, nullptr) << name;
        return model;
    }
    static QMetaProperty Property(const QObject& model, const char* name) {
        return model.metaObject()->property(model.metaObject()->indexOfProperty(name));
    }
    static int Signals(QObject& model, const char* name, std::function<void()> act) {
        QSignalSpy spy(&model, Property(model, name).notifySignal());
        act();
        return spy.count();
    }
};

TEST_F(ParameterTest, EveryClassStartsFromItsFilterAndHasTheSetterShape) {
    for (const SSetting& row : Settings()) {
        SCOPED_TRACE(std::string(row.model) + " " + row.property);
        FilterModel* model = Create(row.filter);
        ASSERT_NE(model, nullptr);
        EXPECT_STREQ(model->metaObject()->className(), row.model);
        const bool hasProperty = *row.property != '\0';

        if (hasProperty) {
            const QMetaProperty property = Property(*model, row.property);
            ASSERT_TRUE(property.isValid());
            // The model starts from the filter.
            EXPECT_EQ(model->property(row.property), row.read(*model->filter()));
            // Detached: an equal value does nothing; a new one reaches the filter at once.
            const QVariant initial = model->property(row.property);
            EXPECT_EQ(Signals(*model, row.property, [&] { model->setProperty(row.property, initial); }), 0);
            EXPECT_EQ(Signals(*model, row.property, [&] { model->setProperty(row.property, row.value); }), 1);
            EXPECT_EQ(row.read(*model->filter()), row.value);
            EXPECT_EQ(model->property(row.property), row.value);
        }
        EXPECT_EQ(Waiting(), 0);

        chain->addFilter(model);
        Sync();
        HoldWorker();
        if (hasProperty) {
            const QVariant current = model->property(row.property);
            EXPECT_EQ(Signals(*model, row.property, [&] { model->setProperty(row.property, current); }), 0);
            EXPECT_EQ(Waiting(), 0);
            const QVariant before = row.read(*model->filter());
            // Back to the filter's initial reading by way of the model's value: one post.
            const std::unique_ptr<FilterModel> fresh(Create(row.filter));
            const QVariant next = fresh->property(row.property);
            EXPECT_EQ(Signals(*model, row.property, [&] { model->setProperty(row.property, next); }), 1);
            EXPECT_EQ(Waiting(), 1);
            // Attached: the filter changes on the worker, not here.
            EXPECT_EQ(row.read(*model->filter()), before);
            OpenGate();
            Sync();
            EXPECT_EQ(row.read(*model->filter()), next);
        } else {
            model->reset();
            EXPECT_EQ(Waiting(), 1);
            OpenGate();
            Sync();
        }
        chain->removeAllFilters();
        Sync();
    }
}

TEST_F(ParameterTest, NaNTwiceIsTwoChangesOnEveryFloatSetting) {
    for (const SSetting& row : Settings()) {
        if (row.value.typeId() != QMetaType::Float)
            continue;
        SCOPED_TRACE(std::string(row.model) + " " + row.property);
        FilterModel* model = Create(row.filter);
        chain->addFilter(model);
        Sync();
        HoldWorker();
        const QVariant nan = QVariant::fromValue(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(Signals(*model, row.property,
                          [&] {
                              model->setProperty(row.property, nan);
                              model->setProperty(row.property, nan);
                          }),
                  2);
        EXPECT_EQ(Waiting(), 2);
        OpenGate();
        chain->removeAllFilters();
        Sync();
    }
}

TEST_F(ParameterTest, ADetachedGaussianEntersThePipelineWithItsKernel) {
    auto* model = qobject_cast<GaussianFilterModel*>(Create("Gaussian"));
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->kernelSize(), 3);
    model->setKernelSize(5);
    auto filter = model->filter().cast<CGaussianImageFilter>();
    EXPECT_EQ(filter->kernelSize(), 5);
    EXPECT_EQ(Waiting(), 0);
    chain->addFilter(model);
    Sync();
    const int size = worker()
                         ->run([w = worker()] {
                             CPipeline& pipeline = DocumentModelWorkerProbe::pipeline(*w);
                             auto inChain = pipeline.filterAt(0).cast<CGaussianImageFilter>();
                             return inChain ? inChain->kernelSize() : -1;
                         })
                         .result();
    EXPECT_EQ(size, 5);
}

TEST_F(ParameterTest, TheFileIsAUrlToQmlAndAPathToTheFilter) {
    auto* model = qobject_cast<FileSubtractionFilterModel*>(Create("File Subtraction"));
    ASSERT_NE(model, nullptr);
    std::unique_ptr<FilterModel> owner(model);
    auto filter = model->filter().cast<CFileSubtractionImageFilter>();
    EXPECT_EQ(model->file(), "");
    const QString path = "/data/movies/reference frame.zdq";
    const QString url = QUrl::fromLocalFile(path).toString();
    QSignalSpy changed(model, &FileSubtractionFilterModel::fileChanged);
    model->setFile(url);
    EXPECT_EQ(model->file(), url);
    EXPECT_EQ(QString::fromUtf8(filter->file().c_str()), path);
    model->setFile(url);
    EXPECT_EQ(changed.count(), 1);
    // Neither a plain path nor an empty text is a file URL: both clear the path.
    struct SClear {
        QString text;
        int emitted;
    };
    for (const SClear& clear : {SClear{path, 1}, SClear{QString(), 1}}) {
        model->setFile(url);
        changed.clear();
        model->setFile(clear.text);
        EXPECT_EQ(model->file(), "") << clear.text.toStdString();
        EXPECT_EQ(filter->file().length(), 0u) << clear.text.toStdString();
        EXPECT_EQ(changed.count(), clear.emitted) << clear.text.toStdString();
    }
}

TEST_F(ParameterTest, TheFileOfAnAttachedModelIsPosted) {
    auto* model = qobject_cast<FileSubtractionFilterModel*>(Create("File Subtraction"));
    chain->addFilter(model);
    Sync();
    HoldWorker();
    model->setFile(QUrl::fromLocalFile("/nowhere/x.zdq").toString());
    EXPECT_EQ(Waiting(), 1);
    auto filter = model->filter().cast<CFileSubtractionImageFilter>();
    EXPECT_EQ(filter->file().length(), 0u);
    OpenGate();
    Sync();
    EXPECT_EQ(QString::fromUtf8(filter->file().c_str()), "/nowhere/x.zdq");
}

TEST_F(ParameterTest, GrabbingAReferencePostsOnlyWhenAttached) {
    auto* model = qobject_cast<ReferenceFrameSubtractionFilterModel*>(Create("Reference Frame Subtraction"));
    ASSERT_NE(model, nullptr);
    HoldWorker();
    model->grabReference();
    EXPECT_EQ(Waiting(), 0);
    OpenGate();
    chain->addFilter(model);
    Sync();
    HoldWorker();
    model->grabReference();
    EXPECT_EQ(Waiting(), 1);
}

// A change posted for a filter whose model is gone before the change runs still runs on the
// live filter: the posted change holds its own reference, nothing of the model.
TEST_F(ParameterTest, AChangeOutlivesTheRemovedModel) {
    auto* model = qobject_cast<GainFilterModel*>(Create("Gain"));
    chain->addFilter(model);
    Sync();
    CGainImageFilter* raw = model->filter().cast<CGainImageFilter>().get();
    QPointer<FilterModel> watched(model);
    HoldWorker();
    model->setGain(4.0f);
    // Read between the change and the removal, while the pipeline still holds the filter.
    float seen = 0;
    worker()->run([raw, &seen] { seen = raw->gain(); });
    chain->removeFilter(model);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(watched.isNull());
    OpenGate();
    Sync();
    EXPECT_EQ(seen, 4.0f);
    EXPECT_EQ(PipelineNames(), std::vector<std::string>{});
}

} // namespace

// The user calibration record: its fields and its registration with the factory.
#include "tyx/reduce/RCalReduceObject.h"

#include "tyx/File.h"

#include <string>

namespace tyx::reduce {

tyx::SGuid CRCalReduceObject::classTypeID() {
    // Written into info files; must not change.
    return tyx::SGuid(0x3e5b7d21, 0x9c4a, 0x4f08, 0x8b, 0x61, 0x27, 0xd0, 0x5a, 0x93, 0xc4, 0x1e);
}

void CRCalReduceObject::DescribeFields(IFieldVisitor& visitor) {
    Field(visitor, "user", user);
    std::string bytes;
    if (visitor.reading()) {
        if (!visitor.Blob("cal", bytes))
            return;
        CMemFile mem;
        mem.Attach(static_cast<const void*>(bytes.data()), bytes.size());
        tyx::CRCalFile loaded;
        if (!loaded.Load(TSharedPtr<IFile>(&mem, TSharedPtr<IFile>::BorrowedDeleter()), 0)) {
            visitor.Fail();
            return;
        }
        cal = loaded;
    } else {
        TSharedPtr<CMemFile> mem = CMemFile::Create();
        cal.Save(TSharedPtr<IFile>(mem), 0);
        bytes.assign(reinterpret_cast<const char*>(mem->data()), mem->size());
        visitor.Blob("cal", bytes);
    }
}

namespace {
TSharedPtr<IReduceObject> CreateRCal() {
    return TSharedPtr<IReduceObject>(new CRCalReduceObject);
}
// Registered when the library loads, beside the kinds the factory knows itself.
const bool kRegistered =
    reduceObjectFactory().Register(CRCalReduceObject::classTypeID(), "RCal", &CreateRCal);
} // namespace

} // namespace tyx::reduce

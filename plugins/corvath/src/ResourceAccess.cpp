// Single-node reads and writes of the Corvath controllers.
#include "ResourceAccess.h"

#include "restree/ResTree.h"

#include <cstdint>

namespace tyx::cam::corvath {

int resGetString(resSResTree* tree, const char* path, tyx::CString& value) {
    if (!tree)
        return reserrFailed;
    char* text = nullptr;
    const int code = ::resGetString(tree, path, &text);
    if (code == reserrOk && text)
        value = text;
    resFreeString(&text);
    return code;
}

int resGetChildren(resSResTree* tree, const char* path, tyx::TArray<tyx::CString>& names) {
    names.clear();
    if (!tree)
        return reserrFailed;
    char* list = nullptr;
    const int code = ::resGetChildren(tree, path, &list);
    if (code == reserrOk)
        for (const char* name = resGetFirstChild(list); name; name = resGetNextChild(name))
            names.push_back(tyx::CString(name));
    resFreeString(&list);
    return code;
}

bool GetStringResource(resSResTree* tree, const char* path, tyx::CString& value) {
    // A node that answers without a text reads as an empty one.
    tyx::CString read;
    if (resGetString(tree, path, read) != reserrOk)
        return false;
    value = read;
    return true;
}

int SetStringResourceCode(resSResTree* tree, const char* path, const char* text, bool notify) {
    if (!tree)
        return reserrFailed;
    return resSetString(tree, path, text, notify);
}

bool SetStringResource(resSResTree* tree, const char* path, const char* text, bool notify) {
    return SetStringResourceCode(tree, path, text, notify) == reserrOk;
}

bool GetDoubleResource(resSResTree* tree, const char* path, double& value) {
    double read = 0;
    if (!tree || resGetDouble(tree, path, &read) != reserrOk)
        return false;
    value = read;
    return true;
}

bool SetDoubleResource(resSResTree* tree, const char* path, double value, bool notify) {
    return tree && resSetFlt64(tree, path, value, notify) == reserrOk;
}

bool GetBoolResource(resSResTree* tree, const char* path, bool& value) {
    bool read = false;
    if (!tree || resGetBool(tree, path, &read) != reserrOk)
        return false;
    value = read;
    return true;
}

bool SetBoolResource(resSResTree* tree, const char* path, bool value, bool notify) {
    return tree && resSetBool(tree, path, value, notify) == reserrOk;
}

bool GetLongResource(resSResTree* tree, const char* path, int& value) {
    std::int32_t read = 0;
    if (!tree || resGetInt32(tree, path, &read) != reserrOk)
        return false;
    value = read;
    return true;
}

bool SetLongResource(resSResTree* tree, const char* path, int value, bool notify) {
    return tree && resSetInt32(tree, path, value, notify) == reserrOk;
}

bool VerifyResource(resSResTree* tree, const char* path) {
    return tree && resVerify(tree, path) == reserrOk;
}

bool GetChildren(resSResTree* tree, const char* path, tyx::TArray<tyx::CString>& names,
                 EChildrenOfLeaf leaf) {
    if (!tree)
        return false;
    char* list = nullptr;
    const int code = ::resGetChildren(tree, path, &list);
    if (code == reserrInvalidOperation && leaf == EChildrenOfLeaf::textLines) {
        // Some cameras give a list as one text node of line-feed separated names.
        tyx::CString text;
        if (!GetStringResource(tree, path, text))
            return false;
        for (const tyx::CString& line : text.Split("\n")) {
            if (line.IsEmpty())
                break;
            names.push_back(line);
        }
        return true;
    }
    if (code != reserrOk)
        return false;
    for (const char* name = resGetFirstChild(list); name; name = resGetNextChild(name))
        names.push_back(tyx::CString(name));
    resFreeString(&list);
    return true;
}

bool GetStringResourceAllowedValues(resSResTree* tree, const char* path, tyx::TArray<tyx::CString>& values) {
    if (!tree)
        return false;
    resSLimits limits{};
    if (resGetLimits(tree, path, &limits) != reserrOk)
        return false;
    if (limits.kind != resLimitsASCII) {
        resFiniLimits(&limits);
        return false;
    }
    const char* list = nullptr;
    if (resGetLimitsASCIIAllowedValues(&limits, &list) == reserrOk && list)
        for (const char* value = resGetFirstASCIIAllowedValue(list); value;
             value = resGetNextASCIIAllowedValue(value))
            values.push_back(tyx::CString(value));
    resFiniLimits(&limits);
    return true;
}

} // namespace tyx::cam::corvath

// EnumCti: which producer files the GenTL search loads.
#include "GenTLInterface.h"

#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Numbers.h"
#include "tyx/Path.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/GenTLProducers.h"

namespace tyx::cam {

tyx::TArray<tyx::CString> EnumCti() {
    const tyx::TArray<tyx::CString> directories = GetGenTLProducerDirectories();
    tyx::CString whitelist = "*", blacklist;
    ReadEnvironment(kGenTLWhitelistVariable, whitelist);
    ReadEnvironment(kGenTLBlacklistVariable, blacklist);
    const bool skipBuiltin = SkipsBuiltinProducerList();
    const bool verbose = tyx::logger().verbose();
    tyx::TArray<tyx::CString> paths;
    for (const tyx::CString& directory : directories) {
        const tyx::IFileSystem::CDirectoryListing entries =
            tyx::fileSystem()->GetDirectoryListing(directory, "*.cti");
        for (const tyx::IFileSystem::CDirectoryEntry& entry : entries) {
            const tyx::CString path = tyx::path::MakePath(directory, entry.name, '/');
            const char* why = nullptr;
            if (!tyx::path::WildcardMatch(whitelist, entry.name))
                why = "it is not whitelisted";
            else if (tyx::path::WildcardMatch(blacklist, entry.name))
                why = "it is blacklisted";
            else if (!skipBuiltin && IsBuiltinBlacklistedProducer(path))
                why = "it is on the built-in blacklist";
            if (why) {
                if (verbose)
                    tyx::logger().WriteLine("CGenTLInterface::FindDevices: Skipping cti \"%s\" because %s.",
                                            path.c_str(), why);
                continue;
            }
            if (verbose)
                tyx::logger().WriteLine("CGenTLInterface::FindDevices: Found cti \"%s\".", path.c_str());
            paths.push_back(path);
        }
    }
    return paths;
}

} // namespace tyx::cam

#include "components/office/libreoffice/profile_lockdown.h"

#include "components/office/libreoffice/office_profile.h"

namespace hexia::office {

namespace {

std::string ItemHead(const ProfileSetting& setting) {
    return "<item oor:path=\"" + setting.path + "\"><prop oor:name=\"" + setting.name + "\"";
}

std::string Item(const ProfileSetting& setting) {
    return ItemHead(setting) + " oor:op=\"fuse\"><value>" + setting.value + "</value></prop></item>\n";
}

} // namespace

const std::vector<ProfileSetting>& LockedDownSettings() {
    static const std::vector<ProfileSetting> settings = {
        {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "3"},
        {"/org.openoffice.Office.Common/Security/Scripting", "DisableMacrosExecution", "true"},
        {"/org.openoffice.Office.Common/Security/Scripting", "BlockUntrustedRefererLinks", "true"},
        {"/org.openoffice.Office.Writer/Content/Update", "Link", "2"},
    };
    return settings;
}

bool SeedProfileSettings(const std::string& profileFolder, const std::vector<ProfileSetting>& settings) {
    std::string text = ReadProfileModifications(profileFolder);
    std::string items;
    bool present = true;
    for (const ProfileSetting& setting : settings) {
        present = present && text.find(Item(setting)) != std::string::npos;
        RemoveProfileItems(text, ItemHead(setting));
        items += Item(setting);
    }
    if (present) {
        return true;
    }
    return WriteProfileModifications(profileFolder, WithProfileItems(std::move(text), items));
}

} // namespace hexia::office

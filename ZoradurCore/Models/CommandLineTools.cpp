#include "CommandLineTools.h"

#include <algorithm>
#include <array>

namespace zoradur::CommandLineTools {

namespace {

// Where the distribution's packages and the administrator put commands, and where npm installs
// global packages for the whole machine (native programs of node packages run from there).
constexpr std::array systemFolders{u"/usr/bin/", u"/usr/local/bin/",
                                   u"/usr/local/lib/node_modules/"};

// Where per-user installers and the node and python tool managers put the commands they
// install. These lie in a home folder, whose place varies, or (virtual environments) in any
// project, so they are looked for anywhere in the path.
constexpr std::array userFolders{
    u"/.local/bin/", // pip --user, pipx and installers that link their commands here
    u"/.cargo/bin/",
    u"/.npm-global/", // npm's usual user prefix, with bin and lib/node_modules
    u"/.local/share/pnpm/",
    u"/.yarn/bin/",
    u"/.config/yarn/global/node_modules/",
    u"/.nvm/versions/node/", // node itself and its global packages, per version
    u"/.volta/bin/",
    u"/.volta/tools/image/",
    u"/.local/share/fnm/node-versions/",
    u"/.fnm/node-versions/",
    u"/.bun/bin/",
    u"/.local/pipx/venvs/",
    u"/.local/share/pipx/venvs/",
    u"/.local/share/uv/tools/",
    u"/.pyenv/versions/",
    u"/.virtualenvs/",
    u"/.venv/bin/",
    u"/venv/bin/",
};

} // namespace

bool isTool(QStringView path)
{
    if (!path.startsWith(u'/'))
        return false;
    return std::any_of(
               systemFolders.cbegin(), systemFolders.cend(),
               [path](const char16_t *folder) { return path.startsWith(QStringView(folder)); })
        || std::any_of(userFolders.cbegin(), userFolders.cend(), [path](const char16_t *folder) {
               return path.contains(QStringView(folder));
           });
}

} // namespace zoradur::CommandLineTools

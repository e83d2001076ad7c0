// quorvane-material: what a material says, before a run.

#include "cli/material/MaterialTool.h"
#include "core/material/MaterialFolders.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    std::error_code ec;
    const auto folders =
        quorvane::MaterialFolders(std::filesystem::read_symlink("/proc/self/exe", ec));
    return quorvane::material::RunMaterialTool(argc, argv, folders, std::cout, std::cerr);
}

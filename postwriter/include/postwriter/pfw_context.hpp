#pragma once
// State behind the flat pfw_* interface. The flat functions take no context argument, so
// they reach one process-wide instance through pfw_context(); it is the only state of the
// library. Its destructor at program end deletes the writers still open, which closes
// their streams (a compressed file then carries its gzip trailer). Tests start from a
// fresh state by assigning PfwContext{} to it.
#include <cstdint>
#include <memory>
#include <string>

#include "postwriter/post_writer.hpp"

namespace veldran {

struct PfwContext {
  std::unique_ptr<PostWriter> meshFile;     // writer of the open mesh file
  std::unique_ptr<PostWriter> resultsFile;  // writer of the open results file
  PostWriter* meshTarget = nullptr;         // where mesh, Coordinates and Elements calls go
  int32_t lastCloseStatus = 0;              // result of the last close
  bool valuesBegun = false;                 // a Values block has been begun (never cleared)
};

PfwContext& pfw_context();

enum class PfwRole { mesh, results };

// Puts a made writer in a role of the context, opens the file and writes its header.
// Returns the open codes 0, 1, 4 and 5 of pfw_open_mesh_file / pfw_open_results_file,
// which make their writer with createPostWriter and call this.
int32_t pfw_install_writer(PfwContext& c, PfwRole role, std::unique_ptr<PostWriter> writer,
                           const std::string& name);

}  // namespace veldran

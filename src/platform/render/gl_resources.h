#pragma once
// GPU copies of meshes and textures, keyed by the object's address and refreshed when its version
// changes. Entries not used for a while are deleted, so destroyed objects do not pile up.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/mesh.h"
#include "platform/render/skinned_mesh.h"
#include "platform/render/texture.h"

namespace carcity::gl {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  bool valid = false;
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0, height = 0;
  bool mipmaps = false;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  // Set once a camera has drawn into this texture.
  GLuint fbo = 0, depth = 0;
};

class ResourceCache {
 public:
  explicit ResourceCache(Log& log) : log_(log) {}
  ~ResourceCache();
  ResourceCache(const ResourceCache&) = delete;
  ResourceCache& operator=(const ResourceCache&) = delete;

  void BeginFrame(uint64_t frame) { frame_ = frame; }
  // Null for a mesh whose arrays disagree (logged once per version).
  const GpuMesh* Mesh(const carcity::Mesh& mesh);
  // The bind pose with each vertex's four bones and weights (attributes 4 and 5); the weights of
  // bones the mesh does not have are dropped and the rest made to sum to 1, as the CPU skinning
  // counts them.
  const GpuMesh* Skinned(const carcity::SkinnedMesh& skin);
  // `baseLevel` skips the largest mip levels (texture quality).
  GLuint Texture(const Texture2D& tex, int baseLevel);
  // The texture as a render target of its own size, with a depth buffer; its contents are the
  // texture's current pixels.
  GpuTexture& Target(const Texture2D& tex);
  // After drawing into a target and reading it back: the GPU copy is current again.
  void MarkCurrent(const Texture2D& tex) { textures_[&tex].version = tex.version(); }
  void Collect();

 private:
  void Upload(GpuTexture& g, const Texture2D& tex);
  Log& log_;
  uint64_t frame_ = 0;
  std::unordered_map<const carcity::Mesh*, GpuMesh> meshes_;
  std::unordered_map<const carcity::SkinnedMesh*, GpuMesh> skinned_;
  std::unordered_map<const Texture2D*, GpuTexture> textures_;
};

}  // namespace carcity::gl

/*
 * Keeps GPU copies of meshes, skinned meshes and textures in three maps and hands them out for
 * drawing. A lookup stamps the entry with the current frame, returns it if its version still
 * matches, and otherwise uploads the data again into the same GL objects. A texture used as a
 * render target shares its entry with ordinary sampling, so later draws sample what was drawn into
 * it. Collect drops entries whose stamp has grown old, which relies on BeginFrame having set the
 * frame number. The GL context must be current whenever entries are made, refreshed or freed.
 */
#include "platform/render/gl_resources.h"

#include <algorithm>
#include <vector>

namespace carcity::gl {
namespace {

// Counted in frames, not time: an entry last used in frame 100 survives a Collect in frame 400 and
// is freed by one in frame 401.
constexpr uint64_t kKeepFrames = 300;

void Free(GpuMesh& m) {
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  m = {};
}

void Free(GpuTexture& t) {
  if (t.id) glDeleteTextures(1, &t.id);
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = {};
}

}  // namespace

ResourceCache::~ResourceCache() {
  for (auto& [k, m] : meshes_) Free(m);
  for (auto& [k, m] : skinned_) Free(m);
  for (auto& [k, t] : textures_) Free(t);
}

// The returned pointer refers into the map. Adding other entries does not move it, so it stays
// good until Collect erases this one.
const GpuMesh* ResourceCache::Mesh(const carcity::Mesh& mesh) {
  GpuMesh& g = meshes_[&mesh];
  g.lastUsed = frame_;
  // A non-zero vao marks an entry that has been through here before, which the version alone could
  // not tell from a fresh one. A mesh already found bad returns null here without being checked or
  // logged again.
  if (g.vao && g.version == mesh.version()) return g.valid ? &g : nullptr;
  g.version = mesh.version();
  std::string problem = mesh.Problem();
  if (!problem.empty()) {
    log_.Write("gl: mesh not drawn: " + problem);
    g.valid = false;
    if (!g.vao) glGenVertexArrays(1, &g.vao);  // remembers this version as seen
    return nullptr;
  }
  if (!g.vao) glGenVertexArrays(1, &g.vao);
  if (!g.vbo) glGenBuffers(1, &g.vbo);
  if (!g.ibo) glGenBuffers(1, &g.ibo);
  size_t n = mesh.positions.size();
  // Interleaved: position 3, normal 3, uv 2, colour 4.
  std::vector<float> data(n * 12);
  for (size_t i = 0; i < n; ++i) {
    float* d = &data[i * 12];
    const Vector3& p = mesh.positions[i];
    // Empty arrays get neutral values, since the lit shader declares these attributes for any
    // mesh; white leaves the material colour unchanged when multiplied in.
    Vector3 nn = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
    Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
    Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
    float v[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::copy(v, v + 12, d);
  }
  // The vertex array has to be bound before the index buffer, because it stores the
  // GL_ELEMENT_ARRAY_BUFFER binding. It is unbound at the end so that later index buffer bindings
  // are not recorded in it.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = 12 * sizeof(float);
  const int sizes[4] = {3, 3, 2, 4};
  size_t offset = 0;
  // Offsets count floats and become bytes in the call: attributes 0 to 3 start at bytes 0, 12, 24
  // and 32 of a 48-byte vertex, and their numbers match the layout locations in kLitVertex.
  for (GLuint a = 0; a < 4; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  g.valid = true;
  return &g;
}

// Caches as Mesh() does, in a map of its own. The shader moves the uploaded bind pose by the bone
// block, so a new pose needs no upload here.
const GpuMesh* ResourceCache::Skinned(const carcity::SkinnedMesh& skin) {
  const carcity::Mesh& mesh = skin.mesh;
  GpuMesh& g = skinned_[&skin];
  g.lastUsed = frame_;
  if (g.vao && g.version == mesh.version()) return g.valid ? &g : nullptr;
  g.version = mesh.version();
  std::string problem = mesh.Problem();
  if (!problem.empty()) {
    log_.Write("gl: skinned mesh not drawn: " + problem);
    g.valid = false;
    if (!g.vao) glGenVertexArrays(1, &g.vao);
    return nullptr;
  }
  if (!g.vao) glGenVertexArrays(1, &g.vao);
  if (!g.vbo) glGenBuffers(1, &g.vbo);
  if (!g.ibo) glGenBuffers(1, &g.ibo);
  const size_t n = mesh.positions.size();
  const int boneCount = static_cast<int>(skin.bindposes.size());
  // Interleaved: position 3, normal 3, uv 2, colour 4, bones 4, weights 4.
  constexpr size_t kFloats = 20;
  std::vector<float> data(n * kFloats);
  for (size_t i = 0; i < n; ++i) {
    float* d = &data[i * kFloats];
    const Vector3& p = mesh.positions[i];
    Vector3 nn = mesh.normals.empty() ? Vector3::up() : mesh.normals[i];
    Vector2 uv = mesh.uvs.empty() ? Vector2{} : mesh.uvs[i];
    Color c = mesh.colors.empty() ? Color::white() : mesh.colors[i];
    float v[12] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
    std::copy(v, v + 12, d);
    BoneWeight bw = i < skin.weights.size() ? skin.weights[i] : BoneWeight{};
    float used = 0;
    for (size_t k = 0; k < 4; ++k) {
      int b = bw.bone[k];
      float w = bw.weight[k];
      // Written as !(w > 0) so that NaN is dropped too. The index is cleared with the weight
      // because the shader fetches a bone's rows even at weight 0, and a bad index would read
      // outside the block.
      if (!(w > 0) || b < 0 || b >= boneCount) {
        bw.bone[k] = 0;
        bw.weight[k] = 0;
      }
      used += bw.weight[k];
    }
    // A vertex no bone holds keeps its bind pose: the shader sees weights summing to 0.
    for (size_t k = 0; k < 4; ++k) {
      // Weights 0.5, 0.3 and 0.2 with the third bone out of range leave used = 0.8 and become
      // 0.625, 0.375 and 0. Indices travel as floats, which the shader rounds back.
      d[12 + k] = static_cast<float>(bw.bone[k]);
      d[16 + k] = used > 0 ? bw.weight[k] / used : 0.f;
    }
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = kFloats * sizeof(float);
  const int sizes[6] = {3, 3, 2, 4, 4, 4};
  size_t offset = 0;
  for (GLuint a = 0; a < 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset * sizeof(float)));
    offset += static_cast<size_t>(sizes[a]);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(mesh.indices.size());
  g.valid = true;
  return &g;
}

void ResourceCache::Upload(GpuTexture& g, const Texture2D& tex) {
  if (!g.id) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (g.width != tex.width() || g.height != tex.height()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, tex.pixels().data());
    g.width = tex.width();
    g.height = tex.height();
    // GL limits drawing to the area all attachments share, so a depth buffer left at the old size
    // would crop a target that has grown.
    if (g.depth) {
      glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
    }
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, tex.width(), tex.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                    tex.pixels().data());
  }
  g.mipmaps = tex.filterMode == FilterMode::Trilinear;
  if (g.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  g.version = tex.version();
}

// Leaves the texture bound to the active unit, so the caller has to select the unit first. Filter
// and wrap are set on each call, which lets a change of either take effect without a new upload.
GLuint ResourceCache::Texture(const Texture2D& tex, int baseLevel) {
  GpuTexture& g = textures_[&tex];
  g.lastUsed = frame_;
  if (!g.id || g.version != tex.version() || g.width != tex.width() || g.height != tex.height())
    Upload(g, tex);
  glBindTexture(GL_TEXTURE_2D, g.id);
  bool mips = tex.filterMode == FilterMode::Trilinear;
  // Reached when the filter became Trilinear with no upload since. Without its smaller levels the
  // texture would be incomplete under a mipmap filter and could not be sampled properly.
  if (mips && !g.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    g.mipmaps = true;
  }
  GLint minFilter = tex.filterMode == FilterMode::Point      ? GL_NEAREST
                    : tex.filterMode == FilterMode::Bilinear ? GL_LINEAR
                                                             : GL_LINEAR_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                  tex.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR);
  GLint wrap = tex.wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  int maxLevel = 0;
  // Halves the longer side down to 1 to find the last level: 1024 gives 10, 300 gives 8. The clamp
  // keeps a small texture from starting at a level it does not have.
  for (int s = std::max(tex.width(), tex.height()); s > 1; s /= 2) ++maxLevel;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                  mips ? std::clamp(baseLevel, 0, maxLevel) : 0);
  return g.id;
}

// The depth buffer and framebuffer are made on first use and kept with the entry. The framebuffer
// is left bound only by the call that creates it, so a caller cannot count on the binding.
GpuTexture& ResourceCache::Target(const Texture2D& tex) {
  GpuTexture& g = textures_[&tex];
  g.lastUsed = frame_;
  if (!g.id || g.version != tex.version() || g.width != tex.width() || g.height != tex.height())
    Upload(g, tex);  // also resizes the depth buffer once there is one
  if (!g.depth) {
    glGenRenderbuffers(1, &g.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, g.width, g.height);
  }
  if (!g.fbo) {
    glGenFramebuffers(1, &g.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.id, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              g.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      log_.Write("gl: render target incomplete");
  }
  return g;
}

// Keys are compared by address and not dereferenced, so entries of destroyed objects can be freed
// here. In each loop erase() returns the next entry, hence the step forward only for those kept.
void ResourceCache::Collect() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = skinned_.begin(); it != skinned_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Free(it->second);
      it = skinned_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Free(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace carcity::gl

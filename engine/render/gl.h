// The OpenGL entry points of this platform: OpenGL 3.3 core on the desktop, OpenGL ES 3.0
// (WebGL 2) through emscripten in the browser.
// On the desktop the entry points are pointers filled from the window system once a context is
// current (engine::gl::Load), so a program that never opens a window links and loads no GL
// library at all. The list below is every function the renderer and the window call; a new call
// is added here.
// Owner: declarations only; the player owns the context.
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>

#include <string>

// Each entry: the function's pointer type and its name without the "gl" prefix.
#define RR_GL_FUNCTIONS(F) \
  F(PFNGLACTIVETEXTUREPROC, ActiveTexture) \
  F(PFNGLATTACHSHADERPROC, AttachShader) \
  F(PFNGLBINDBUFFERPROC, BindBuffer) \
  F(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer) \
  F(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer) \
  F(PFNGLBINDTEXTUREPROC, BindTexture) \
  F(PFNGLBINDVERTEXARRAYPROC, BindVertexArray) \
  F(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate) \
  F(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer) \
  F(PFNGLBUFFERDATAPROC, BufferData) \
  F(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus) \
  F(PFNGLCLEARPROC, Clear) \
  F(PFNGLCLEARCOLORPROC, ClearColor) \
  F(PFNGLCOMPILESHADERPROC, CompileShader) \
  F(PFNGLCREATEPROGRAMPROC, CreateProgram) \
  F(PFNGLCREATESHADERPROC, CreateShader) \
  F(PFNGLCULLFACEPROC, CullFace) \
  F(PFNGLDELETEBUFFERSPROC, DeleteBuffers) \
  F(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers) \
  F(PFNGLDELETEPROGRAMPROC, DeleteProgram) \
  F(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers) \
  F(PFNGLDELETESHADERPROC, DeleteShader) \
  F(PFNGLDELETETEXTURESPROC, DeleteTextures) \
  F(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays) \
  F(PFNGLDEPTHFUNCPROC, DepthFunc) \
  F(PFNGLDEPTHMASKPROC, DepthMask) \
  F(PFNGLDISABLEPROC, Disable) \
  F(PFNGLDRAWARRAYSPROC, DrawArrays) \
  F(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced) \
  F(PFNGLENABLEPROC, Enable) \
  F(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
  F(PFNGLFLUSHPROC, Flush) \
  F(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer) \
  F(PFNGLFRONTFACEPROC, FrontFace) \
  F(PFNGLGENBUFFERSPROC, GenBuffers) \
  F(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers) \
  F(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers) \
  F(PFNGLGENTEXTURESPROC, GenTextures) \
  F(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays) \
  F(PFNGLGETERRORPROC, GetError) \
  F(PFNGLGETINTEGERVPROC, GetIntegerv) \
  F(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog) \
  F(PFNGLGETPROGRAMIVPROC, GetProgramiv) \
  F(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog) \
  F(PFNGLGETSHADERIVPROC, GetShaderiv) \
  F(PFNGLGETSTRINGPROC, GetString) \
  F(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation) \
  F(PFNGLLINKPROGRAMPROC, LinkProgram) \
  F(PFNGLPIXELSTOREIPROC, PixelStorei) \
  F(PFNGLREADBUFFERPROC, ReadBuffer) \
  F(PFNGLREADPIXELSPROC, ReadPixels) \
  F(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
  F(PFNGLSCISSORPROC, Scissor) \
  F(PFNGLSHADERSOURCEPROC, ShaderSource) \
  F(PFNGLTEXIMAGE2DPROC, TexImage2D) \
  F(PFNGLTEXPARAMETERIPROC, TexParameteri) \
  F(PFNGLUNIFORM1FPROC, Uniform1f) \
  F(PFNGLUNIFORM1IPROC, Uniform1i) \
  F(PFNGLUNIFORM2FPROC, Uniform2f) \
  F(PFNGLUNIFORM3FPROC, Uniform3f) \
  F(PFNGLUNIFORM3FVPROC, Uniform3fv) \
  F(PFNGLUNIFORM4FPROC, Uniform4f) \
  F(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv) \
  F(PFNGLUSEPROGRAMPROC, UseProgram) \
  F(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f) \
  F(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f) \
  F(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor) \
  F(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer) \
  F(PFNGLVIEWPORTPROC, Viewport)

namespace engine::gl {

// Expands the list above into one member per entry, so a pointer exists here exactly when the list
// names it. Each member has the GL header's own pointer type, which carries the signature and
// calling convention; a call through it is checked by the compiler like a call to an ordinary
// function.
struct Functions {
// Turns one entry into a member: F(PFNGLCLEARPROC, Clear) becomes "PFNGLCLEARPROC Clear =
// nullptr;". The semicolon belongs to this macro because the list puts nothing between its
// entries.
#define RR_GL_POINTER(type, name) type name = nullptr;
  RR_GL_FUNCTIONS(RR_GL_POINTER)
#undef RR_GL_POINTER
};
// One table shared by all callers. Until Load has filled it, a GL call goes through a null
// pointer, so Load has to run after a context is made current and before the first GL call.
extern Functions api;

// Fills `api` from the window system (SDL_GL_GetProcAddress) for the context that is current;
// answers the name of the first entry point it cannot find, empty when all were found.
std::string Load();

}  // namespace engine::gl

// Gives the calls their usual GL spelling, so the same source also compiles in the browser, where
// these names are real functions. The macros take no parameters: only the name is replaced, and
// glClear(mask) becomes ::engine::gl::api.Clear(mask). The leading :: makes them work inside any
// namespace. They come after the include of glcorearb.h, so that header's own text is not
// rewritten. A define whose name is not in the list fails to compile where it is first used.
#define glActiveTexture ::engine::gl::api.ActiveTexture
#define glAttachShader ::engine::gl::api.AttachShader
#define glBindBuffer ::engine::gl::api.BindBuffer
#define glBindFramebuffer ::engine::gl::api.BindFramebuffer
#define glBindRenderbuffer ::engine::gl::api.BindRenderbuffer
#define glBindTexture ::engine::gl::api.BindTexture
// A core desktop context draws nothing without a vertex array object bound, whereas ES 3.0 has a
// usable default one. Code for both must bind its own.
#define glBindVertexArray ::engine::gl::api.BindVertexArray
#define glBlendFuncSeparate ::engine::gl::api.BlendFuncSeparate
// When the source is multisampled, ES 3.0 wants identical source and destination rectangles, so
// scaling needs a second blit.
#define glBlitFramebuffer ::engine::gl::api.BlitFramebuffer
#define glBufferData ::engine::gl::api.BufferData
#define glCheckFramebufferStatus ::engine::gl::api.CheckFramebufferStatus
#define glClear ::engine::gl::api.Clear
#define glClearColor ::engine::gl::api.ClearColor
#define glCompileShader ::engine::gl::api.CompileShader
#define glCreateProgram ::engine::gl::api.CreateProgram
#define glCreateShader ::engine::gl::api.CreateShader
#define glCullFace ::engine::gl::api.CullFace
#define glDeleteBuffers ::engine::gl::api.DeleteBuffers
#define glDeleteFramebuffers ::engine::gl::api.DeleteFramebuffers
#define glDeleteProgram ::engine::gl::api.DeleteProgram
#define glDeleteRenderbuffers ::engine::gl::api.DeleteRenderbuffers
#define glDeleteShader ::engine::gl::api.DeleteShader
#define glDeleteTextures ::engine::gl::api.DeleteTextures
#define glDeleteVertexArrays ::engine::gl::api.DeleteVertexArrays
#define glDepthFunc ::engine::gl::api.DepthFunc
// The mask also governs glClear: with depth writes off, clearing the depth buffer has no effect.
#define glDepthMask ::engine::gl::api.DepthMask
#define glDisable ::engine::gl::api.Disable
#define glDrawArrays ::engine::gl::api.DrawArrays
#define glDrawElementsInstanced ::engine::gl::api.DrawElementsInstanced
#define glEnable ::engine::gl::api.Enable
#define glEnableVertexAttribArray ::engine::gl::api.EnableVertexAttribArray
#define glFlush ::engine::gl::api.Flush
#define glFramebufferRenderbuffer ::engine::gl::api.FramebufferRenderbuffer
#define glFrontFace ::engine::gl::api.FrontFace
#define glGenBuffers ::engine::gl::api.GenBuffers
#define glGenFramebuffers ::engine::gl::api.GenFramebuffers
#define glGenRenderbuffers ::engine::gl::api.GenRenderbuffers
#define glGenTextures ::engine::gl::api.GenTextures
#define glGenVertexArrays ::engine::gl::api.GenVertexArrays
// Reading an error also resets it, and more than one may be pending; call it until it gives
// GL_NO_ERROR to start from a known state.
#define glGetError ::engine::gl::api.GetError
#define glGetIntegerv ::engine::gl::api.GetIntegerv
#define glGetProgramInfoLog ::engine::gl::api.GetProgramInfoLog
#define glGetProgramiv ::engine::gl::api.GetProgramiv
#define glGetShaderInfoLog ::engine::gl::api.GetShaderInfoLog
#define glGetShaderiv ::engine::gl::api.GetShaderiv
#define glGetString ::engine::gl::api.GetString
// Gives -1 for a uniform the linked program does not use, and glUniform calls ignore location -1.
// A misspelt name therefore raises no error.
#define glGetUniformLocation ::engine::gl::api.GetUniformLocation
#define glLinkProgram ::engine::gl::api.LinkProgram
#define glPixelStorei ::engine::gl::api.PixelStorei
#define glReadBuffer ::engine::gl::api.ReadBuffer
// Rows arrive bottom first, the reverse of most image files. ES 3.0 promises RGBA bytes for
// ordinary colour buffers, but not every other format.
#define glReadPixels ::engine::gl::api.ReadPixels
#define glRenderbufferStorageMultisample ::engine::gl::api.RenderbufferStorageMultisample
#define glScissor ::engine::gl::api.Scissor
// The two platforms need different first lines in the shader text: desktop GLSL 3.30 and GLSL ES
// 3.00 have separate #version directives.
#define glShaderSource ::engine::gl::api.ShaderSource
// Rows are taken to start on 4-byte boundaries unless glPixelStorei changes GL_UNPACK_ALIGNMENT. A
// one-byte-per-texel image 5 wide would be read 8 bytes per row, so tightly packed data needs an
// alignment of 1.
#define glTexImage2D ::engine::gl::api.TexImage2D
#define glTexParameteri ::engine::gl::api.TexParameteri
// The glUniform calls write to the program in use, so glUseProgram comes first; the values then
// stay with that program.
#define glUniform1f ::engine::gl::api.Uniform1f
#define glUniform1i ::engine::gl::api.Uniform1i
#define glUniform2f ::engine::gl::api.Uniform2f
#define glUniform3f ::engine::gl::api.Uniform3f
#define glUniform3fv ::engine::gl::api.Uniform3fv
#define glUniform4f ::engine::gl::api.Uniform4f
#define glUniformMatrix4fv ::engine::gl::api.UniformMatrix4fv
#define glUseProgram ::engine::gl::api.UseProgram
#define glVertexAttrib3f ::engine::gl::api.VertexAttrib3f
#define glVertexAttrib4f ::engine::gl::api.VertexAttrib4f
// Divisor 0 advances an attribute per vertex, 1 per instance. The setting is kept in the bound
// vertex array object.
#define glVertexAttribDivisor ::engine::gl::api.VertexAttribDivisor
#define glVertexAttribPointer ::engine::gl::api.VertexAttribPointer
#define glViewport ::engine::gl::api.Viewport
#endif

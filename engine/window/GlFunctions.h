/*
 * Declares one global function pointer per OpenGL entry point from a single macro list, so that
 * declaring, defining and loading cannot drift apart. Each row pairs a pointer type from
 * glcorearb.h with the function's name without its gl prefix. The list expands here to extern
 * declarations, and in GlFunctions.cpp to null definitions and then to lookups that put the prefix
 * back. The pointers are shared by the whole program and stay null until Load reaches them, so
 * Load has to succeed before code such as Painter calls through them.
 */
#pragma once

#include <GL/glcorearb.h>

namespace engine::gl {

// The OpenGL 3.3 core entry points the window uses, loaded from the current context.
#define ENGINE_GL_FUNCTIONS(X)                                            \
  X(PFNGLVIEWPORTPROC, Viewport)                                          \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                      \
  X(PFNGLCLEARPROC, Clear)                                                \
  X(PFNGLENABLEPROC, Enable)                                              \
  X(PFNGLDISABLEPROC, Disable)                                            \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                        \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                        \
  X(PFNGLSCISSORPROC, Scissor)                                            \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                      \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                    \
  X(PFNGLFINISHPROC, Finish)                                              \
  X(PFNGLGETERRORPROC, GetError)                                          \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                    \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                              \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                    \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                      \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                      \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                      \
  X(PFNGLBUFFERDATAPROC, BufferData)                                      \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                      \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                            \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)            \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                    \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                      \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                  \
  X(PFNGLCREATESHADERPROC, CreateShader)                                  \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                          \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                      \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                      \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                        \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                        \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                          \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                            \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                      \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                            \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)            \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)              \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                          \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                    \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                          \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                    \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// The extern matters because more than one source file includes this header: without it each would
// define its own copy and the link would fail on duplicate symbols. As an example, the row for
// Clear becomes "extern PFNGLCLEARPROC Clear;", and a caller then writes gl::Clear(mask) as if it
// were an ordinary function.
#define ENGINE_GL_DECLARE(type, name) extern type name;
// The expansion brings its own semicolons, so none follows here. ENGINE_GL_FUNCTIONS stays defined
// after this header, unlike the helper macro, because GlFunctions.cpp expands it twice more. A new
// entry point needs only a new row, and its place in the list decides when Load looks it up and so
// which name is reported when several are absent.
ENGINE_GL_FUNCTIONS(ENGINE_GL_DECLARE)
#undef ENGINE_GL_DECLARE

// Loads every entry point through SDL from the context that is current; false (and names the first missing one in
// `missing`) when one is absent.
bool Load(const char*& missing);

}  // namespace engine::gl

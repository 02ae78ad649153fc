// The commands that replace a texture's storage or parameters refuse an
// object another context of the share group holds, also once a third
// context has deleted its name (which takes the name's reference away, so
// that the count alone no longer tells): the refused command leaves the
// level's image and the palette where they were. With no other holder they
// go ahead, named or not.
#include <gtest/gtest.h>

#include <string>

#include "core/gl_api.h"
#include "pixels/px_texture.h"
#include "tests/pixels/tex_objects/tex_object_fixture.h"
#include "tests/support/counting_imports.h"

namespace tex_held_elsewhere_test {
namespace {

using life_test::Bind;
using life_test::LifeTest;
using life_test::Release;
using life_test::TestWindow;

constexpr GLuint kName = 5;

const GLubyte *Bytes() {
  static GLubyte bytes[256 * 4];
  return bytes;
}

struct Command {
  const char *name;
  void (*call)();
  // Whether the object shows the command's effect; null where nothing
  // tells (a copy of what the texels already hold).
  bool (*applied)(const GlTextureObject &tex);
};

const Command kCommands[] = {
    {"TexImage2D",
     [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, Bytes()); },
     [](const GlTextureObject &tex) { return tex.levels[0]->width == 8; }},
    {"CopyTexImage2D", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 8, 8, 0); },
     [](const GlTextureObject &tex) { return tex.levels[0]->width == 8; }},
    {"CopyTexSubImage2D", [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 2, 2); },
     nullptr},
    {"TexParameteri", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP); },
     [](const GlTextureObject &tex) { return tex.wrapS == GL_CLAMP; }},
    {"ColorTableEXT",
     [] { glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 256, GL_RGBA, GL_UNSIGNED_BYTE, Bytes()); },
     [](const GlTextureObject &tex) { return tex.colorTable.width == 256; }},
    {"CopyColorTableEXT", [] { glCopyColorTableEXT(GL_TEXTURE_2D, GL_RGB, 0, 0, 16); },
     [](const GlTextureObject &tex) { return tex.colorTable.internalFormat == GLenum(GL_RGB); }},
};

// Who else has a part in the object when the first context runs the command.
struct Holders {
  const char *name;
  bool boundElsewhere;  // the second context has it bound
  bool nameDeleted;     // the third context deleted its name
};

const Holders kHolders[] = {
    {"BoundElsewhere", true, false},
    {"BoundElsewhereNameDeleted", true, true},
    {"NoneElse", false, false},
    {"NoneElseNameDeleted", false, true},
};

struct Case {
  Command command;
  Holders holders;
};

void PrintTo(const Case &c, std::ostream *out) {
  *out << c.command.name << " with " << c.holders.name;
}

std::string CaseName(const testing::TestParamInfo<Case> &info) {
  return std::string(info.param.command.name) + "_" + info.param.holders.name;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Command &c : kCommands)
    for (const Holders &h : kHolders) cases.push_back({c, h});
  return cases;
}

class TexHeldElsewhere : public LifeTest, public testing::WithParamInterface<Case> {};

TEST_P(TexHeldElsewhere, RefusedWhileAnotherContextHoldsTheObject) {
  SoftDeviceScope soft;
  TestWindow window(16, 16);
  window.AttachMemory(&GlDrawable::front, 16);
  window.AttachMemory(&GlDrawable::back, 16);
  UseWindow(&window);
  GlContext *gcs[3] = {Create(TestModes()), Create(TestModes()), Create(TestModes())};
  for (GlContext *gc : gcs) ASSERT_NE(gc, nullptr);
  ASSERT_TRUE(gcs[1]->exports.shareContext(gcs[1], gcs[0]));
  ASSERT_TRUE(gcs[2]->exports.shareContext(gcs[2], gcs[0]));
  const Holders &holders = GetParam().holders;
  GlTextureObject *tex = nullptr;
  OnThread([&] {
    ASSERT_TRUE(Bind(gcs[0]));
    glBindTexture(GL_TEXTURE_2D, kName);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, Bytes());
    glColorTableEXT(GL_TEXTURE_2D, GL_RGBA, 16, GL_RGBA, GL_UNSIGNED_BYTE, Bytes());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    tex = gcs[0]->texture.bound[__GL_TEXTURE_2D_INDEX];
    ASSERT_TRUE(Release(gcs[0]));
  });
  ASSERT_NE(tex, nullptr);
  if (holders.boundElsewhere) {
    OnThread([&] {
      ASSERT_TRUE(Bind(gcs[1]));
      glBindTexture(GL_TEXTURE_2D, kName);
      ASSERT_TRUE(Release(gcs[1]));
    });
  }
  if (holders.nameDeleted) {
    OnThread([&] {
      ASSERT_TRUE(Bind(gcs[2]));
      glDeleteTextures(1, &kName);
      ASSERT_TRUE(Release(gcs[2]));
    });
  }
  const GLubyte *image = tex->levels[0]->image;
  const GLubyte *palette = tex->colorTable.table;
  const GLenum wrap = tex->wrapS;
  OnThread([&] {
    ASSERT_TRUE(Bind(gcs[0]));
    GetParam().command.call();
    const GLenum error = glGetError();
    if (holders.boundElsewhere) {
      EXPECT_EQ(error, GLenum(GL_INVALID_OPERATION));
      EXPECT_EQ(tex->levels[0]->image, image);
      EXPECT_EQ(tex->levels[0]->width, 4);
      EXPECT_EQ(tex->colorTable.table, palette);
      EXPECT_EQ(tex->colorTable.width, 16);
      EXPECT_EQ(tex->wrapS, wrap);
    } else {
      EXPECT_EQ(error, GLenum(GL_NO_ERROR));
      const auto applied = GetParam().command.applied;
      if (applied != nullptr) {
        EXPECT_TRUE(applied(*tex)) << "the command went ahead";
      }
    }
    ASSERT_TRUE(Release(gcs[0]));
  });
  gcs[0]->exports.destroyContext(gcs[0]);
  gcs[1]->exports.destroyContext(gcs[1]);
  Destroy(gcs[2]);
}

INSTANTIATE_TEST_SUITE_P(Commands, TexHeldElsewhere, testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace tex_held_elsewhere_test

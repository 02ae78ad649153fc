/*
 * Helpers for the query fixture: reading and clearing the recorded error, collecting the
 * reciprocal colour scales, and checking one pname through all four glGet entries. Every check
 * here takes the error it expects, so no error carries over into the next check.
 */
#include "tests/core/queries/query_fixture.h"

#include "core/gl_api.h"

namespace query_test {

GLfloat gFeedback[64];
GLuint gSelect[64];

// Resetting the error means each recorded error is reported only once.
GLenum QueryTest::TakeError() {
  GLenum e = gc->error;
  gc->error = GL_NO_ERROR;
  return e;
}

// Filled red to alpha, the same order as Staged::recip.
void QueryTest::Recips(float out[4]) const {
  const GlConstants &k = gc->constants;
  out[0] = k.oneOverRedScale;
  out[1] = k.oneOverGreenScale;
  out[2] = k.oneOverBlueScale;
  out[3] = k.oneOverAlphaScale;
}

void QueryTest::ExpectGet(GLenum pname, const Staged &want, const std::string &what,
                          double tolerance) {
  // An error left over from setup stops the check here, so it is not blamed on the queries.
  ASSERT_EQ(TakeError(), GLenum(GL_NO_ERROR)) << what << ": error before the queries";
  ExpectWritten<GLboolean>(
      AsBools(want), [&](GLboolean *p) { glGetBooleanv(pname, p); }, what + " glGetBooleanv");
  ExpectWritten<GLint>(
      AsInts(want), [&](GLint *p) { glGetIntegerv(pname, p); }, what + " glGetIntegerv");
  ExpectWritten<GLfloat>(
      AsFloats(want), [&](GLfloat *p) { glGetFloatv(pname, p); }, what + " glGetFloatv", tolerance);
  ExpectWritten<GLdouble>(
      AsDoubles(want), [&](GLdouble *p) { glGetDoublev(pname, p); }, what + " glGetDoublev",
      tolerance);
  EXPECT_EQ(TakeError(), GLenum(GL_NO_ERROR)) << what;
}

void QueryTest::ExpectGetRefused(GLenum pname, GLenum error, const std::string &what) {
  // The error is cleared rather than asserted, and each entry's error is taken separately, so each
  // of the four entries must record `error` on its own.
  gc->error = GL_NO_ERROR;
  ExpectUntouched<GLboolean>([&](GLboolean *p) { glGetBooleanv(pname, p); }, what);
  EXPECT_EQ(TakeError(), error) << what << " glGetBooleanv";
  ExpectUntouched<GLint>([&](GLint *p) { glGetIntegerv(pname, p); }, what);
  EXPECT_EQ(TakeError(), error) << what << " glGetIntegerv";
  ExpectUntouched<GLfloat>([&](GLfloat *p) { glGetFloatv(pname, p); }, what);
  EXPECT_EQ(TakeError(), error) << what << " glGetFloatv";
  ExpectUntouched<GLdouble>([&](GLdouble *p) { glGetDoublev(pname, p); }, what);
  EXPECT_EQ(TakeError(), error) << what << " glGetDoublev";
}

}  // namespace query_test

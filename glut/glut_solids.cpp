// The five regular solids, centred on the origin: the tetrahedron and the
// dodecahedron of radius sqrt(3), the octahedron and the icosahedron of
// radius 1. Each is given by its corners alone; its faces are found once
// (the planes through corners with every corner on one side) and drawn flat,
// counter-clockwise seen from outside, as polygons or as their outlines.
#include <math.h>

#include <algorithm>
#include <vector>

#include "glut/glut_state.h"

namespace {

struct Vec {
  double x, y, z;
};

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Unit(Vec a) {
  const double l = sqrt(Dot(a, a));
  return {a.x / l, a.y / l, a.z / l};
}

struct Face {
  Vec normal;
  std::vector<int> corners;  // counter-clockwise seen from outside
};

struct Solid {
  std::vector<Vec> corners;
  std::vector<Face> faces;
};

constexpr double kFlat = 1e-9;

// The faces of the convex solid with these corners, which surround the origin.
std::vector<Face> HullFaces(const std::vector<Vec> &v) {
  std::vector<Face> faces;
  const int n = int(v.size());
  for (int a = 0; a < n; a++)
    for (int b = a + 1; b < n; b++)
      for (int c = b + 1; c < n; c++) {
        Vec normal = Cross(Sub(v[b], v[a]), Sub(v[c], v[a]));
        if (Dot(normal, normal) < kFlat) continue;
        normal = Unit(normal);
        if (Dot(normal, v[a]) < 0) normal = {-normal.x, -normal.y, -normal.z};
        const double offset = Dot(normal, v[a]);
        bool hull = true;
        std::vector<int> on;
        for (int i = 0; i < n && hull; i++) {
          const double d = Dot(normal, v[i]) - offset;
          if (d > kFlat) hull = false;
          if (fabs(d) <= kFlat) on.push_back(i);
        }
        if (!hull || on[0] != a || on[1] != b || on[2] != c) continue;  // each face once
        // Corners by angle around the face's centre, counter-clockwise about the normal.
        Vec centre = {0, 0, 0};
        for (int i : on) centre = {centre.x + v[i].x, centre.y + v[i].y, centre.z + v[i].z};
        centre = {centre.x / double(on.size()), centre.y / double(on.size()), centre.z / double(on.size())};
        const Vec u = Unit(Sub(v[on[0]], centre)), w = Cross(normal, u);
        auto angle = [&](int i) { return atan2(Dot(Sub(v[i], centre), w), Dot(Sub(v[i], centre), u)); };
        std::sort(on.begin(), on.end(), [&](int p, int q) { return angle(p) < angle(q); });
        faces.push_back({normal, on});
      }
  return faces;
}

Solid Make(std::vector<Vec> corners) {
  Solid s;
  s.faces = HullFaces(corners);
  s.corners = std::move(corners);
  return s;
}

const double kPhi = (1 + sqrt(5.0)) / 2;

const Solid &Tetrahedron() {
  static const Solid s = Make({{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}});
  return s;
}

const Solid &Octahedron() {
  static const Solid s = Make({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}});
  return s;
}

const Solid &Icosahedron() {
  static const Solid s = [] {
    const double r = sqrt(1 + kPhi * kPhi), a = 1 / r, b = kPhi / r;
    std::vector<Vec> v;
    for (double p : {-a, a})
      for (double q : {-b, b}) v.insert(v.end(), {{0, p, q}, {p, q, 0}, {q, 0, p}});
    return Make(v);
  }();
  return s;
}

const Solid &Dodecahedron() {
  static const Solid s = [] {
    std::vector<Vec> v;
    for (double x : {-1.0, 1.0})
      for (double y : {-1.0, 1.0})
        for (double z : {-1.0, 1.0}) v.push_back({x, y, z});
    for (double p : {-1 / kPhi, 1 / kPhi})
      for (double q : {-kPhi, kPhi}) v.insert(v.end(), {{0, p, q}, {p, q, 0}, {q, 0, p}});
    return Make(v);
  }();
  return s;
}

void Draw(const Solid &s, GLenum primitive) {
  for (const Face &f : s.faces) {
    glBegin(primitive);
    glNormal3d(f.normal.x, f.normal.y, f.normal.z);
    for (int i : f.corners) glVertex3d(s.corners[size_t(i)].x, s.corners[size_t(i)].y, s.corners[size_t(i)].z);
    glEnd();
  }
}

}  // namespace

extern "C" {

void glutWireTetrahedron(void) { Draw(Tetrahedron(), GL_LINE_LOOP); }
void glutSolidTetrahedron(void) { Draw(Tetrahedron(), GL_POLYGON); }
void glutWireOctahedron(void) { Draw(Octahedron(), GL_LINE_LOOP); }
void glutSolidOctahedron(void) { Draw(Octahedron(), GL_POLYGON); }
void glutWireIcosahedron(void) { Draw(Icosahedron(), GL_LINE_LOOP); }
void glutSolidIcosahedron(void) { Draw(Icosahedron(), GL_POLYGON); }
void glutWireDodecahedron(void) { Draw(Dodecahedron(), GL_LINE_LOOP); }
void glutSolidDodecahedron(void) { Draw(Dodecahedron(), GL_POLYGON); }

}  // extern "C"

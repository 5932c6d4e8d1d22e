/*
 * Renders a scene by shooting rays from a camera and averaging their colours per pixel. Render
 * builds the view axes and calls RayScene::Trace for each sample; Trace finds the closest surface
 * with Nearest, lights it through SunLight, then calls itself for mirror and glass rays until
 * depth runs out. Ray directions must have unit length, because the sphere test relies on it.
 */
#include "tools/content/ray_scene.h"

#include <limits>

namespace swirl::content {
namespace {

// Doubles as the "no hit" answer and the starting distance, so a surface has to be nearer than
// this to count.
constexpr double kFar = 1e9;

struct Hit {
  double t = kFar;
  Vec3 point, normal;
  int sphere = -1;  // -1 the ground or a column
  int column = -1;
  bool any = false;
};

// Solves the quadratic with its leading term taken as 1, hence the need for a unit dir. From (0,
// 0, -5) along +z at a unit sphere on the origin, b = -5, c = 24 and disc = 1, giving t0 = 4. From
// the centre t0 is -1, so the exit at t1 = 1 is returned.
double IntersectSphere(const Sphere& s, Vec3 origin, Vec3 dir) {
  const Vec3 oc = origin - s.centre;
  const double b = Dot(oc, dir);
  const double c = Dot(oc, oc) - s.radius * s.radius;
  const double disc = b * b - c;
  if (disc < 0) return kFar;
  const double root = std::sqrt(disc);
  const double t0 = -b - root;
  if (t0 > 1e-6) return t0;
  const double t1 = -b + root;
  return t1 > 1e-6 ? t1 : kFar;
}

// The nearest hit of a column: its side or its top; sets `normal`.
double IntersectColumn(const Column& c, Vec3 origin, Vec3 dir, Vec3& normal) {
  double best = kFar;
  const double ox = origin.x - c.base.x, oz = origin.z - c.base.z;
  const double a = dir.x * dir.x + dir.z * dir.z;
  // A ray that runs almost straight up or down has no usable side hit, and a would be a near-zero
  // divisor below.
  if (a > 1e-12) {
    const double b = ox * dir.x + oz * dir.z;
    const double cc = ox * ox + oz * oz - c.radius * c.radius;
    const double disc = b * b - a * cc;
    if (disc >= 0) {
      const double root = std::sqrt(disc);
      // Since a is positive the nearer root comes first. If it falls outside the column's height,
      // the far wall can still be hit.
      for (double t : {(-b - root) / a, (-b + root) / a}) {
        if (t <= 1e-6 || t >= best) continue;
        const double y = origin.y + dir.y * t;
        if (y < c.base.y || y > c.base.y + c.height) continue;
        best = t;
        normal = Normalise({ox + dir.x * t, 0, oz + dir.z * t});
        break;
      }
    }
  }
  // The top is tested even after a side hit, as a ray coming in from above may meet it before the
  // far wall.
  if (std::fabs(dir.y) > 1e-12) {
    const double t = (c.base.y + c.height - origin.y) / dir.y;
    if (t > 1e-6 && t < best) {
      const double x = ox + dir.x * t, z = oz + dir.z * t;
      if (x * x + z * z <= c.radius * c.radius) {
        best = t;
        normal = {0, 1, 0};
      }
    }
  }
  return best;
}

// Strict comparisons let the earlier candidate win a tie: spheres, then columns, then ground. The
// normal is left pointing outwards, even when the ray comes from inside, because Trace needs that
// to tell entering from leaving.
Hit Nearest(const RayScene& scene, Vec3 origin, Vec3 dir) {
  Hit hit;
  for (size_t i = 0; i < scene.spheres.size(); ++i) {
    const double t = IntersectSphere(scene.spheres[i], origin, dir);
    if (t < hit.t) {
      hit.t = t;
      hit.sphere = static_cast<int>(i);
      hit.any = true;
    }
  }
  Vec3 column_normal;
  for (size_t i = 0; i < scene.columns.size(); ++i) {
    Vec3 n;
    const double t = IntersectColumn(scene.columns[i], origin, dir, n);
    if (t < hit.t) {
      hit.t = t;
      hit.sphere = -1;
      hit.column = static_cast<int>(i);
      column_normal = n;
      hit.any = true;
    }
  }
  if (scene.has_ground && std::fabs(dir.y) > 1e-9) {
    const double t = (scene.ground_y - origin.y) / dir.y;
    if (t > 1e-6 && t < hit.t) {
      hit.t = t;
      hit.sphere = -1;
      hit.column = -1;
      hit.any = true;
    }
  }
  if (hit.any) {
    hit.point = origin + dir * hit.t;
    hit.normal = hit.sphere >= 0   ? Normalise(hit.point - scene.spheres[hit.sphere].centre)
                 : hit.column >= 0 ? column_normal
                                   : Vec3{0, 1, 0};
  }
  return hit;
}

// Light from the sun reaching `point`: 0 in shadow, 1 in full light; glass
// lets some through.
double SunLight(const RayScene& scene, Vec3 point) {
  double light = 1.0;
  for (const Sphere& s : scene.spheres) {
    // Each sphere in the way multiplies the light: one of full glass leaves 0.8, two leave 0.64,
    // and one without glass leaves 0.
    if (IntersectSphere(s, point, scene.sun_dir) < kFar) light *= s.material.glass * 0.8;
  }
  for (const Column& c : scene.columns) {
    Vec3 n;
    // Columns block the sun entirely, whatever glass share their material has.
    if (IntersectColumn(c, point, scene.sun_dir, n) < kFar) return 0.0;
  }
  return light;
}

// Snell's law, with ratio as the index on the incoming side over the one beyond; normal must face
// against dir. Leaving glass with ratio 1.5 and cos_i 0.5 gives sin2_t = 2.25 * 0.75 = 1.69, above
// 1, so the ray is reflected and total is set.
Vec3 Refract(Vec3 dir, Vec3 normal, double ratio, bool& total) {
  const double cos_i = -Dot(dir, normal);
  const double sin2_t = ratio * ratio * (1 - cos_i * cos_i);
  total = sin2_t > 1;
  if (total) return Reflect(dir, normal);
  return dir * ratio + normal * (ratio * cos_i - std::sqrt(1 - sin2_t));
}

}  // namespace

Vec3 RayScene::Trace(Vec3 origin, Vec3 dir, int depth) const {
  const Hit hit = Nearest(*this, origin, dir);
  if (!hit.any) return sky(dir);
  Material m;
  Vec3 base;
  if (hit.sphere >= 0) {
    m = spheres[hit.sphere].material;
    base = m.colour;
  } else if (hit.column >= 0) {
    m = columns[hit.column].material;
    base = m.colour;
  } else {
    base = ground(hit.point.x, hit.point.z);
    m.diffuse = 1.0;
    m.specular = 0.0;
    m.reflect = ground_reflect;
  }
  const Vec3 n = Dot(hit.normal, dir) > 0 ? hit.normal * -1 : hit.normal;
  // The offset exceeds the 1e-6 minimum hit distance, which keeps shadow and mirror rays from
  // striking the surface they start on.
  const Vec3 lift = hit.point + n * 1e-5;
  const double light = SunLight(*this, lift);
  const double lambert = std::max(0.0, Dot(n, sun_dir)) * light;
  Vec3 colour = Mul(base, ambient + sun_colour * (m.diffuse * lambert));
  if (m.specular > 0 && light > 0) {
    const Vec3 half = Normalise(sun_dir - dir);
    colour = colour + sun_colour * (m.specular * std::pow(std::max(0.0, Dot(n, half)), m.shininess) * light);
  }
  // At depth 0 the directly lit colour stands unmixed, which ends the recursion.
  if (depth > 0 && m.reflect > 0) {
    const Vec3 r = Reflect(dir, n);
    colour = colour * (1 - m.reflect) + Trace(lift, r, depth - 1) * m.reflect;
  }
  if (depth > 0 && m.glass > 0) {
    const bool entering = Dot(hit.normal, dir) < 0;
    bool total = false;
    const Vec3 t = Normalise(Refract(dir, n, entering ? 1 / 1.5 : 1.5, total));
    const double cos_i = std::fabs(Dot(dir, n));
    // Schlick's approximation: 4% is mirrored head-on, rising to 100% at a grazing angle.
    const double fresnel = 0.04 + 0.96 * std::pow(1 - cos_i, 5);
    // A refracted ray starts just beyond the surface; a totally reflected one must start on the
    // side it came from.
    const Vec3 through = Trace(hit.point - n * 1e-5 * (total ? -1 : 1), t, depth - 1);
    const Vec3 mirror = Trace(lift, Reflect(dir, n), depth - 1);
    const Vec3 glass_colour = Mul(through, m.colour) * (1 - fresnel) + mirror * fresnel;
    colour = colour * (1 - m.glass) + glass_colour * m.glass;
  }
  return colour;
}

// The view must not be straight up or down, or the cross product for right vanishes. samples must
// be at least 1.
std::vector<Vec3> Render(const RayScene& scene, const Camera& camera, int width, int height, int samples) {
  const Vec3 forward = Normalise(camera.target - camera.position);
  const Vec3 right = Normalise(Cross({0, 1, 0}, forward));
  const Vec3 up = Cross(forward, right);
  const double aspect = 4.0 / 3.0;  // the screen, whatever the pixel count
  std::vector<Vec3> out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Vec3 sum;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          // Samples sit at the centres of equal subcells, at 0.25 and 0.75 of a pixel for samples
          // = 2. With width 160, one sample and fov 0.9, the first column gives u = -0.99375 * 4/3
          // * 0.9 = -1.1925.
          const double u = ((x + (sx + 0.5) / samples) / width * 2 - 1) * aspect * camera.fov;
          const double v = (1 - (y + (sy + 0.5) / samples) / height * 2) * camera.fov;
          const Vec3 dir = Normalise(forward + right * u + up * v);
          sum = sum + scene.Trace(camera.position, dir);
        }
      }
      out[static_cast<size_t>(y) * width + x] = sum * (1.0 / (samples * samples));
    }
  }
  return out;
}

}  // namespace swirl::content

#pragma once
// A small ray tracer for the rendered pictures: spheres, columns and a ground plane,
// lit by one sun, with shadows, mirror reflection and glass.
//
// Colours are display intensities 0..1 per channel (1 is the 6-bit 63).
#include <functional>
#include <vector>

#include "tools/content/content_math.h"

namespace swirl::content {

struct Material {
  Vec3 colour{0.8, 0.8, 0.8};
  double diffuse = 0.9;
  double specular = 0.4;     // strength of the sun's highlight
  double shininess = 40;
  double reflect = 0.0;      // mirror share
  double glass = 0.0;        // share that is refracted (index 1.5)
};

struct Sphere {
  Vec3 centre;
  double radius;
  Material material;
};

// An upright cylinder standing on `base`, capped at the top.
struct Column {
  Vec3 base;
  double radius, height;
  Material material;
};

struct RayScene {
  std::vector<Sphere> spheres;
  std::vector<Column> columns;
  bool has_ground = true;
  double ground_y = 0;
  // The ground's colour at a point (x, z) of the plane.
  std::function<Vec3(double x, double z)> ground = [](double, double) { return Vec3{0.3, 0.3, 0.3}; };
  double ground_reflect = 0.0;
  // What a ray that leaves the scene sees, by direction.
  std::function<Vec3(Vec3 dir)> sky = [](Vec3) { return Vec3{0.2, 0.3, 0.5}; };
  Vec3 sun_dir = Normalise({-0.4, 0.7, -0.5});  // towards the sun
  Vec3 sun_colour{1.0, 0.95, 0.85};
  Vec3 ambient{0.15, 0.15, 0.2};

  // The colour seen along a ray; `depth` limits reflections and refractions.
  Vec3 Trace(Vec3 origin, Vec3 dir, int depth = 4) const;
};

struct Camera {
  Vec3 position{0, 1, -5};
  Vec3 target{0, 0.5, 0};
  double fov = 0.9;  // half the screen height as the tangent of the view angle
};

// Renders `width` x `height` pixels (pixels show 1.2 times taller than
// wide, as on the 4:3 screen) with `samples` x `samples` rays per pixel.
std::vector<Vec3> Render(const RayScene& scene, const Camera& camera, int width, int height, int samples);

}  // namespace swirl::content

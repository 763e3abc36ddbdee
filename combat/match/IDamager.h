#pragma once

// Whatever takes health with one hit: projectiles and their motors (the motor forwards to its projectile).
class IDamager {
 public:
  virtual ~IDamager() = default;

  virtual float Damage() const = 0;
  virtual void Damage(float value) = 0;
};

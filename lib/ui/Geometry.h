#pragma once

namespace ui {

// A rectangle as x, y, width and height; an empty one has no width or no height.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Empty() const { return width <= 0 || height <= 0; }
  bool Contains(int px, int py) const { return px >= x && py >= y && px < Right() && py < Bottom(); }
  bool Intersects(const Rect& other) const {
    return !Empty() && !other.Empty() && x < other.Right() && other.x < Right() && y < other.Bottom() &&
           other.y < Bottom();
  }
  bool operator==(const Rect&) const = default;
};

// Border widths of the four sides (insets, paddings, nine-part corners).
struct Edges {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Edges&) const = default;
};

// rect with each side moved inwards by edges.
inline Rect Deflate(const Rect& rect, const Edges& edges) {
  return Rect{rect.x + edges.left, rect.y + edges.top, rect.width - edges.left - edges.right,
              rect.height - edges.top - edges.bottom};
}

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

}  // namespace ui

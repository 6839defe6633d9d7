// Filled by the formatted and record I/O layer.
namespace veldran {}

// placeholder translation unit so the library is never empty
namespace veltrix_sim_placeholder {}

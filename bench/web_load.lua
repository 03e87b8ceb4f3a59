-- wrk script of bench/web_load.sh: alternates the paths given in
-- WEB_PATHS (separated by blanks) and prints the figures as
-- "name value unit" lines, named after WEB_FIGURE.
local paths = {}
for path in string.gmatch(os.getenv("WEB_PATHS") or "/api/now", "%S+") do
  table.insert(paths, path)
end
local next = 0

request = function()
  next = next % #paths + 1
  return wrk.format("GET", paths[next])
end

done = function(summary, latency, requests)
  local name = os.getenv("WEB_FIGURE") or "web"
  local errors = summary.errors.connect + summary.errors.read + summary.errors.write +
                 summary.errors.status + summary.errors.timeout
  io.write(string.format("%s_p50 %.3f ms\n", name, latency:percentile(50) / 1000))
  io.write(string.format("%s_p99 %.3f ms\n", name, latency:percentile(99) / 1000))
  io.write(string.format("%s_throughput %.0f requests/s\n", name, summary.requests / (summary.duration / 1e6)))
  io.write(string.format("%s_errors %d count\n", name, errors))
  io.write(string.format("%s_requests %d count\n", name, summary.requests))
end

-- Test-only authentication for the chat server of the tests and the demo. A numeric account
-- exists; its password is the first 20 hex digits of MD5(account .. token .. timeTag) for one of
-- the configured tokens (zarvtest_tokens = { ["10086"] = "token" }) and a timeTag (whole Unix
-- seconds) within the last zarvtest_window seconds (300 unless set) or a few seconds ahead.
local new_sasl = require "util.sasl".new;
local md5 = require "util.hashes".md5;

local tokens = module:get_option("zarvtest_tokens", {});
local window = module:get_option_number("zarvtest_window", 300);

local provider = {};

local function numeric(username)
	return type(username) == "string" and username:match("^%d+$") ~= nil;
end

function provider.test_password(username, password)
	if not numeric(username) or type(password) ~= "string" or #password ~= 20 then
		return nil, "Auth failed";
	end
	local token = tokens[username];
	if not token then return nil, "Auth failed"; end
	local now = os.time();
	for t = now - window, now + 5 do
		if md5(username .. token .. tostring(t), true):sub(1, 20) == password then
			return true;
		end
	end
	return nil, "Auth failed";
end

function provider.user_exists(username)
	return numeric(username);
end

function provider.get_password() return nil, "Not supported"; end
function provider.set_password() return nil, "Not supported"; end
function provider.create_user() return nil, "Not supported"; end
function provider.delete_user() return nil, "Not supported"; end
function provider.users() return function() return nil; end; end

function provider.get_sasl_handler()
	return new_sasl(module.host, {
		plain_test = function(_, username, password)
			return provider.test_password(username, password), true;
		end;
	});
end

module:provides("auth", provider);
